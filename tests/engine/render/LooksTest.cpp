// What can go wrong with the look of the game without a window: shader logs that must name the
// file and line, textures that cannot be read, generated textures that must tile, the quality
// levels and their profiles, and particles held to the level's budget.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/ShaderProgram.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TempDir;
using testing_support::TestWorld;

// Checks the parts of the renderer that need no window, mostly by running tables of inputs against
// expected results: shader logs and sources, loaded and generated textures, quality profiles and
// particles. The particle tests run in a world with one empty scene, which gives emitters a place
// to live and time to pass. The quality level is shared by the whole process, so each particle
// test sets the level it needs before it spawns anything.
TEST(ShaderLogTest, DriverLinesNameTheFileAndLine) {
    const std::vector<std::string> parts{"<version>", "<defines>", "common.glsl", "lit.frag.glsl"};
    struct Case {
        const char* log;
        const char* described;
    };
    const Case cases[] = {
        {"3:57(12): error: `x' undeclared", "lit.frag.glsl:57: error: `x' undeclared"},  // Mesa
        {"2(8) : error C1008: undefined variable \"y\"",
         "common.glsl:8: error C1008: undefined variable \"y\""},  // NVIDIA
        {"ERROR: 3:4: 'z' : undeclared identifier", "lit.frag.glsl:4: 'z' : undeclared identifier"},
        {"WARNING: 2:1: extension not supported", "common.glsl:1: warning: extension not supported"},
        {"9:2(1): error: beyond the parts", "part 9:2: error: beyond the parts"},
        {"0:300057(12): error: `w' undeclared",
         "lit.frag.glsl:57: error: `w' undeclared"},         // part from the line
        {"error: linking failed", "error: linking failed"},  // no place: kept as it is
    };
    for (const Case& c : cases) EXPECT_EQ(eng::gl::DescribeShaderLog(c.log, parts), c.described) << c.log;
    // Each line is translated on its own; the blank line and the final line break are dropped.
    EXPECT_EQ(eng::gl::DescribeShaderLog("3:1(1): error: a\n\n2:2(1): error: b\n", parts),
              "lit.frag.glsl:1: error: a\ncommon.glsl:2: error: b");
}

TEST(ShaderLogTest, EveryShaderFileTheRendererNamesIsBuiltIn) {
    for (const char* name : {"common.glsl", "lit.vert.glsl", "lit.frag.glsl", "sky.vert.glsl",
                             "sky.frag.glsl", "shadow.vert.glsl", "shadow.frag.glsl", "sprite.vert.glsl",
                             "sprite.frag.glsl", "color.vert.glsl", "color.frag.glsl", "fullscreen.vert.glsl",
                             "bright.frag.glsl", "blur.frag.glsl", "composite.frag.glsl"}) {
        // The defines become part 0 and the file part 1, which is why a log's part number can be
        // looked up in a list of names.
        std::vector<eng::gl::ShaderPart> parts = eng::gl::ShaderParts("#define A 1\n", {name});
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[1].name, name);
        EXPECT_EQ(parts[1].text.find("#error"), std::string::npos) << name << " is not built in";
    }
    // A file that does not exist becomes a part that fails naming it, never an empty shader.
    std::vector<eng::gl::ShaderPart> gone = eng::gl::ShaderParts("", {"gone.frag.glsl"});
    // Empty defines add no part, so here the file itself is part 0.
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_NE(gone[0].text.find("#error no shader file named gone.frag.glsl"), std::string::npos);
}

// Samples three corners of the pattern: magenta at the origin, no red one check to the right, red
// again one check along the diagonal. The fallback flag is tested first, so the pixels of an
// ordinary texture, which may be smaller than a check, are not read.
bool IsFallbackChecker(const eng::Texture& t) {
    auto at = [&](int x, int y) { return &t.pixels[std::size_t((y * t.width + x) * 4)]; };
    const int c = eng::Texture::kFallbackCheck;
    return t.fallback && at(0, 0)[0] == 255 && at(0, 0)[1] == 0 && at(0, 0)[2] == 255 && at(c, 0)[0] == 0 &&
           at(c, c)[0] == 255;
}

TEST(TextureTest, AFileThatCannotBeReadDrawsTheCheckerAndSaysWhy) {
    // Load's warning is read back from this world's log.
    TestWorld world({.registerContent = false});
    TempDir dir;
    std::ofstream(dir.path() / "broken.png") << "not a picture at all";
    struct Case {
        std::filesystem::path file;
        const char* reason;
    };
    const Case cases[] = {{dir.path() / "missing.png", "no such file"}, {dir.path() / "broken.png", ""}};
    for (const Case& c : cases) {
        // Otherwise the warning of the case before could satisfy this one.
        world.log().Clear();
        eng::TextureRef t = eng::Texture::Load(c.file);
        ASSERT_TRUE(t);
        EXPECT_TRUE(IsFallbackChecker(*t)) << c.file;
        EXPECT_TRUE(world.log().Contains("Texture: cannot read " + c.file.string(), eng::LogLevel::Warning))
            << c.file;
        EXPECT_TRUE(world.log().Contains(c.reason)) << c.file;
    }
}

TEST(TextureTest, AReadablePictureKeepsItsPixels) {
    TempDir dir;
    // Red, green, blue and a half-transparent pixel, row by row. The last one shows that the
    // colour is not multiplied by its alpha on the way.
    const unsigned char rgba[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 128};
    const std::filesystem::path file = dir.path() / "four.png";
    // The final 8 is the length of a row in bytes: 2 pixels of 4 bytes.
    ASSERT_TRUE(stbi_write_png(file.string().c_str(), 2, 2, 4, rgba, 8));
    eng::TextureRef t = eng::Texture::Load(file);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->fallback);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 2);
    EXPECT_EQ(t->name, "four.png");
    EXPECT_EQ(std::vector<std::uint8_t>(rgba, rgba + 16), t->pixels);
}

// A generated texture must show a pattern and repeat without a seam: its last column and row
// continue into its first ones as smoothly as any two neighbours inside it.
TEST(TextureTest, GeneratedTexturesHaveAPatternAndTileWithoutSeams) {
    using PT = eng::ProceduralTexture;
    for (PT kind : {PT::Grass, PT::ForestFloor, PT::Dirt, PT::Sand, PT::RedSand, PT::Rock, PT::RedRock,
                    PT::Mud, PT::Asphalt, PT::Bark, PT::Metal, PT::Tread, PT::Leaves}) {
        eng::TextureRef t = eng::Texture::Procedural(kind);
        ASSERT_EQ(t->width, eng::Texture::kProceduralSize);
        EXPECT_EQ(t.get(), eng::Texture::Procedural(kind).get()) << "made once and shared";
        const int n = t->width;
        // Brightness from 0 to 255, with coordinates that wrap round the edges; n serves as width
        // and height, so the texture must be square.
        auto lum = [&](int x, int y) {
            const std::uint8_t* p = &t->pixels[std::size_t((((y + n) % n) * n + (x + n) % n) * 4)];
            return (float(p[0]) + float(p[1]) + float(p[2])) / 3.0f;
        };
        double mean = 0, var = 0, inner = 0, seam = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) mean += lum(x, y) / float(n * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) var += std::pow(lum(x, y) - mean, 2) / float(n * n);
        // Both sums take 2n pairs of neighbours: seam across the outer edges, inner across the
        // middle column and row, so they can be compared directly.
        for (int i = 0; i < n; ++i) {
            seam += std::abs(lum(n - 1, i) - lum(0, i)) + std::abs(lum(i, n - 1) - lum(i, 0));
            inner +=
                std::abs(lum(n / 2 - 1, i) - lum(n / 2, i)) + std::abs(lum(i, n / 2 - 1) - lum(i, n / 2));
        }
        EXPECT_GT(std::sqrt(var), 4.0) << t->name << " is flat";
        // The added n allows half a brightness level per pair, so a very smooth texture does not
        // fail over rounding. With an inner difference of 2 per pair, the seam may reach 2 × 1.6 +
        // 0.5 = 3.7.
        EXPECT_LT(seam, inner * 1.6 + n) << t->name << " shows a seam where it repeats";
    }
}

TEST(QualityTest, LevelsByNameAndProfilesThatSpendMoreAsTheyGoUp) {
    struct Case {
        const char* name;
        int level;
    };
    // Names match in any case and the digits 0 to 2 work as well; an unknown name or a number out
    // of range gives -1.
    for (const Case& c : {Case{"low", 0}, Case{"Medium", 1}, Case{"HIGH", 2}, Case{"0", 0}, Case{"2", 2},
                          Case{"ultra", -1}, Case{"", -1}, Case{"3", -1}})
        EXPECT_EQ(eng::QualitySettings::LevelFromName(c.name), c.level) << c.name;
    const eng::QualityProfile& low = eng::QualitySettings::ProfileOf(0);
    const eng::QualityProfile& mid = eng::QualitySettings::ProfileOf(1);
    const eng::QualityProfile& high = eng::QualitySettings::ProfileOf(2);
    EXPECT_EQ(low.shadowMapSize, 0) << "low draws soft blobs instead of a shadow map";
    EXPECT_LT(mid.shadowMapSize, high.shadowMapSize);
    EXPECT_GT(mid.shadowMapSize, 0);
    EXPECT_LT(low.drawDistance, mid.drawDistance);
    EXPECT_LT(mid.drawDistance, high.drawDistance);
    EXPECT_LT(low.particleBudget, mid.particleBudget);
    EXPECT_LT(mid.particleBudget, high.particleBudget);
    EXPECT_FALSE(low.clouds);
    EXPECT_TRUE(high.postProcessing);
    // A level past the end gives the highest profile itself, not a copy: the addresses are
    // compared.
    EXPECT_EQ(&eng::QualitySettings::ProfileOf(9), &high);
}

class ParticleTest : public ::testing::Test {
protected:
    // The scene has to be registered before it is loaded by its index, and loaded before Emitter()
    // can add objects to it.
    ParticleTest() : world_({.registerContent = false}) {
        world_.engine().AddSceneToBuild("a", [](eng::Scene&) {});
        world_.engine().LoadSceneNow(0);
    }
    // An emitter that spawns nothing by itself (rate 0), so a test that leaves the rate alone
    // counts only what it asks Emit for. The scene owns the object; the reference is good while
    // that scene lives.
    eng::ParticleSystem& Emitter() {
        eng::GameObject& go = world_.engine().activeScene().CreateGameObject("Spray");
        auto& p = go.AddComponent<eng::ParticleSystem>();
        p.rate = 0;
        p.maxParticles = 100;
        p.lifetime = 0.5f;
        return p;
    }
    TestWorld world_;
};

TEST_F(ParticleTest, TheQualityLevelCapsParticlesWhenSwitchedInPlay) {
    eng::ParticleSystem& p = Emitter();
    eng::QualitySettings::SetQualityLevel(eng::QualitySettings::kHigh);
    p.Emit(1000);
    // Of the 1000 asked for, those beyond maxParticles are dropped, not kept for later.
    EXPECT_EQ(int(p.particles().size()), 100);
    world_.RunSeconds(1);  // every one has lived out its life
    EXPECT_TRUE(p.particles().empty());
    eng::QualitySettings::SetQualityLevel(eng::QualitySettings::kLow);
    p.Emit(1000);
    EXPECT_EQ(int(p.particles().size()), p.budget());
    EXPECT_LT(p.budget(), 100);
    EXPECT_GT(p.budget(), 0);
}

TEST_F(ParticleTest, ARateSpawnsAboutThatManyASecondAndGravityPullsThemDown) {
    eng::QualitySettings::SetQualityLevel(eng::QualitySettings::kHigh);
    eng::ParticleSystem& p = Emitter();
    p.rate = 40;
    // Longer than the 1.5 s this test runs, so no particle dies and the counts show spawning
    // alone. Without speed or drag, only gravity moves them.
    p.lifetime = 5;
    p.speed = 0;
    p.drag = 0;
    world_.RunSeconds(1);
    EXPECT_NEAR(double(p.particles().size()), 40.0, 3.0);
    ASSERT_FALSE(p.particles().empty());
    // At 9.81 m/s² a fall of 1 m takes about 0.45 s, so the front particle must be one of the
    // early ones.
    EXPECT_LT(p.particles().front().position.y, -1.0f) << "a second of gravity";
    // Stops new particles only; those already out live on, so the count must stay exactly the
    // same.
    p.emitting = false;
    std::size_t before = p.particles().size();
    world_.RunSeconds(0.5);
    EXPECT_EQ(p.particles().size(), before);
}

// What a second of emission gives does not hang on the frame rate: a rate at 60, 15 and 5 frames
// a second, and small bursts (one a tick, or four a frame at 15 fps) at a quarter budget.
TEST_F(ParticleTest, ASecondOfEmissionGivesTheSameCountAtAnyFrameRate) {
    eng::ParticleSystem& p = Emitter();
    p.lifetime = 5;
    // Room for all three rounds: each adds about 40 from the rate and 15 from the bursts, some 165
    // in all. They span three seconds, less than a lifetime, so none is lost and each round can
    // count by difference.
    p.maxParticles = 1000;
    for (double frame : {1.0 / 60, 1.0 / 15, 1.0 / 5}) {
        eng::QualitySettings::SetQualityLevel(eng::QualitySettings::kHigh);
        p.rate = 40;
        const std::size_t before = p.particles().size();
        // Rounded, because 1 / frame may come out just under a whole number and a plain cast would
        // lose a frame.
        for (int i = 0; i < int(std::lround(1 / frame)); ++i) world_.engine().Frame(frame);
        EXPECT_NEAR(double(p.particles().size() - before), 40.0, 3.0) << "rate, frame " << frame;
        p.rate = 0;

        eng::QualitySettings::SetQualityLevel(eng::QualitySettings::kLow);
        const int ticks = int(std::lround(1 / frame));
        const std::size_t atLow = p.particles().size();
        // 60 divides evenly by 60, 15 and 5 ticks, so bursts of 1, 4 and 12 all ask for 60 in
        // total. At a quarter budget that makes 15. A burst of one is then worth a quarter of a
        // particle, so the fraction must carry over between calls: rounding each burst alone would
        // give 0 or 60.
        for (int i = 0; i < ticks; ++i) p.Emit(60 / ticks);
        EXPECT_NEAR(double(p.particles().size() - atLow), 60.0 * eng::QualitySettings::profile().particleBudget, 1.0)
            << "bursts of " << 60 / ticks;
    }
}

}  // namespace
