// The renderer's failure paths and quality switching in a real window, under a virtual display.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

namespace {

struct Result {
    int code = -1;
    std::string out;
};

Result RunSmoke(const std::string& args) {
    Result r;
    std::string env;
#if defined(__SANITIZE_ADDRESS__)
    env = "ASAN_OPTIONS=detect_leaks=0 ";  // the software GL driver's leftovers, as in the window smoke test
#endif
    FILE* p =
        popen((env + "xvfb-run -a -s '-screen 0 1280x720x24' " + TOWLINE_LOOKS_SMOKE + " " + args + " 2>&1")
                  .c_str(),
              "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

TEST(LooksWindowTest, ShaderErrorsNameTheFileAndLineAndLinkErrorsBothFiles) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    Result r = RunSmoke("shader");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("built 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error fragment shader: broken.frag.glsl:3:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("undeclaredThing"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("linked 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("linkerror link of plain.vert.glsl with needs.frag.glsl:"), std::string::npos)
        << r.out;
}

struct Image {
    int w = 0, h = 0;
    unsigned char* data = nullptr;
    ~Image() { stbi_image_free(data); }
    int Lum(int x, int y) const {  // y from the top
        const unsigned char* p = data + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3;
        return (p[0] + p[1] + p[2]) / 3;
    }
    bool Green(int x, int y) const {
        const unsigned char* p = data + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3;
        return p[1] >= p[0] + 30 && p[1] >= p[2] + 30;
    }
    // Fine grain over the clearly green pixels (the relief block): the mean change of brightness
    // from one pixel to the next across a row, and how many pairs were measured.
    double GreenGrain(int& count) const {
        double sum = 0;
        count = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x + 1 < w; ++x)
                if (Green(x, y) && Green(x + 1, y)) {
                    sum += std::abs(Lum(x + 1, y) - Lum(x, y));
                    ++count;
                }
        return count ? sum / count : 0;
    }
    int CountMagenta() const {
        int n = 0;
        for (int i = 0; i < w * h; ++i) {
            const unsigned char* p = data + std::size_t(i) * 3;
            if (p[0] > 150 && p[2] > 150 && p[1] < 60) ++n;
        }
        return n;
    }
};

// The same scene at high and then, switched in play, at low: the slab's shadow on the ground is
// there at high (a shadow map of 2048) and gone at low (none), the block whose texture file is
// missing shows the magenta checker at both, and the block with relief is flat at low.
TEST(LooksWindowTest, QualitySwitchedAtRunTimeChangesTheShadowsOnTheNextFrame) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::TempDir dir;
    const std::string high = (dir.path() / "high.png").string(), low = (dir.path() / "low.png").string();
    Result r = RunSmoke("quality " + high + " " + low);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("shadow 2048\nshadow 0\n"), std::string::npos) << r.out;
    Image a, b;
    int n = 0;
    a.data = stbi_load(high.c_str(), &a.w, &a.h, &n, 3);
    b.data = stbi_load(low.c_str(), &b.w, &b.h, &n, 3);
    ASSERT_TRUE(a.data && b.data) << r.out;
    // The ground just below the slab's outline on screen (the camera looks down at it from behind):
    // find a ground pixel that is shadowed at high by scanning down the middle column.
    int darkest = 255, brightAtLow = 0;
    for (int y = 380; y < 600; y += 4) {
        if (a.Lum(640, y) < darkest) {
            darkest = a.Lum(640, y);
            brightAtLow = b.Lum(640, y);
        }
    }
    EXPECT_LT(darkest + 25, brightAtLow) << "the ground under the slab is no darker at high than at low";
    EXPECT_GT(a.CountMagenta(), 500) << "the missing texture should show the checker";
    // Relief and the finer scale on the textured block at high, a smooth face at low.
    int pairsHigh = 0, pairsLow = 0;
    const double grainHigh = a.GreenGrain(pairsHigh), grainLow = b.GreenGrain(pairsLow);
    ASSERT_GT(pairsHigh, 2000) << r.out;
    ASSERT_GT(pairsLow, 2000) << r.out;
    EXPECT_GT(grainHigh, grainLow * 1.5) << "high " << grainHigh << ", low " << grainLow;
    EXPECT_GT(b.CountMagenta(), 500);
}

// Whatever lies wholly beyond the shadow's fade is drawn without reading the shadow map, judged by
// its box and not its middle: a ground strip reaching from under the camera to far off still
// takes the slab's shadow where it passes beneath it.
TEST(LooksWindowTest, AShadowFallsOnAGroundWhoseMiddleIsFarBeyondTheShadowsReach) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::TempDir dir;
    const std::string high = (dir.path() / "high.png").string(), low = (dir.path() / "low.png").string();
    Result r = RunSmoke("reach " + high + " " + low);
    ASSERT_EQ(r.code, 0) << r.out;
    Image a, b;
    int n = 0;
    a.data = stbi_load(high.c_str(), &a.w, &a.h, &n, 3);
    b.data = stbi_load(low.c_str(), &b.w, &b.h, &n, 3);
    ASSERT_TRUE(a.data && b.data) << r.out;
    int darkest = 255, brightAtLow = 0;
    for (int y = 380; y < 600; y += 4)
        if (a.Lum(640, y) < darkest) {
            darkest = a.Lum(640, y);
            brightAtLow = b.Lum(640, y);
        }
    EXPECT_LT(darkest + 25, brightAtLow) << "no shadow on the long ground under the slab";
}

// The 3D picture follows the level's render scale from the next frame on, down and back up,
// and keeps the window's shape. What a level no longer draws into is given back on that frame:
// the scene has no bloom, so high holds only its 2048 shadow map, low only its half-size picture
// (8-bit colour and 24-bit depth, 4 bytes a texel each), medium its picture and a 1024 map.
TEST(LooksWindowTest, QualitySwitchedAtRunTimeResizesTheScenePictureAndFreesWhatItNoLongerUses) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    Result r = RunSmoke("scale");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string high = std::to_string(2048 * 2048 * 4), low = std::to_string(640 * 360 * 8),
                      medium = std::to_string(768 * 432 * 8 + 1024 * 1024 * 4);
    EXPECT_NE(r.out.find("level 2 scene 1280x720 targets " + high + "\nlevel 0 scene 640x360 targets " + low +
                         "\nlevel 1 scene 768x432 targets " + medium + "\nlevel 2 scene 1280x720 targets " +
                         high + "\n"),
              std::string::npos)
        << r.out;
}

// A driver that will not draw offscreen still gets the whole picture: straight to the window at
// full size, said once in the log, and the scene is there (the lit slab, not a black frame).
TEST(LooksWindowTest, OffscreenTargetRefusedDrawsStraightToTheWindow) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::TempDir dir;
    const std::string shot = (dir.path() / "direct.png").string();
    Result r = RunSmoke("direct " + shot);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("high scene 1280x720\nlow scene 1280x720\n"), std::string::npos) << r.out;
    const std::string line = "no offscreen render target; drawing the scene straight to the window";
    const std::size_t first = r.out.find(line);
    EXPECT_NE(first, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(line, first + 1), std::string::npos) << "said more than once:\n" << r.out;
    Image img;
    int n = 0;
    img.data = stbi_load(shot.c_str(), &img.w, &img.h, &n, 3);
    ASSERT_TRUE(img.data) << r.out;
    EXPECT_EQ(img.w, 1280);
    EXPECT_EQ(img.h, 720);
    EXPECT_GT(img.Lum(640, 500), 40) << "the ground should be drawn";
    EXPECT_GT(img.CountMagenta(), 500) << "the scene's objects should be drawn";
}

// The cheaper ground of low and medium still shows each layer where its weight is: the sand
// half blue and the dirt half red at both (low from the layers' average colours, medium with
// the dirt's texture), not black, grey or the other layer's colour.
TEST(LooksWindowTest, CheaperGroundKeepsEachLayersColourWhereItIsPainted) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::TempDir dir;
    const std::string low = (dir.path() / "low.png").string(), medium = (dir.path() / "medium.png").string();
    Result r = RunSmoke("ground " + low + " " + medium);
    ASSERT_EQ(r.code, 0) << r.out;
    for (const std::string& file : {low, medium}) {
        Image img;
        int n = 0;
        img.data = stbi_load(file.c_str(), &img.w, &img.h, &n, 3);
        ASSERT_TRUE(img.data) << r.out;
        auto at = [&](int x, int y) {
            const unsigned char* p = img.data + (std::size_t(y) * std::size_t(img.w) + std::size_t(x)) * 3;
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        // The camera looks straight down, the ground's -x half on the picture's left.
        const auto sand = at(380, 360), dirt = at(900, 360);
        EXPECT_GT(sand[2], sand[0] + 60) << file << ": sand " << sand[0] << "," << sand[1] << "," << sand[2];
        EXPECT_GT(dirt[0], dirt[2] + 60) << file << ": dirt " << dirt[0] << "," << dirt[1] << "," << dirt[2];
        // Low draws its half-size picture as 2x2 blocks of the window; medium stretches its
        // 0.6 picture smoothly, so the textured ground varies inside such blocks.
        int mixed = 0;
        for (int y = 200; y < 520; y += 2)
            for (int x = 200; x < 1080; x += 2)
                mixed += at(x, y) != at(x + 1, y) || at(x, y) != at(x, y + 1) || at(x, y) != at(x + 1, y + 1);
        if (file == low) {
            EXPECT_EQ(mixed, 0) << "low: blocks of more than one colour";
        } else {
            EXPECT_GT(mixed, 1000) << "medium: stretched in blocks";
        }
    }
}

// A rope far off stays a whole line at low (a 640x360 picture stretched to the window): no column
// along it is left without rope, taut or hanging, and the hanging one is lower at its middle.
TEST(LooksWindowTest, AFarRopeIsAnUnbrokenLineAtLowQuality) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::TempDir dir;
    const std::string shot = (dir.path() / "rope.png").string();
    Result r = RunSmoke("rope " + shot);
    ASSERT_EQ(r.code, 0) << r.out;
    Image img;
    int n = 0;
    img.data = stbi_load(shot.c_str(), &img.w, &img.h, &n, 3);
    ASSERT_TRUE(img.data) << r.out;
    // The lowest lit row of each rope in a column (taut above the middle, hanging below), -1: none.
    auto lowest = [&](int x, int from, int to) {
        int found = -1;
        for (int y = from; y < to; ++y)
            if (img.Lum(x, y) > 40) found = y;
        return found;
    };
    int gapsTaut = 0, gapsHanging = 0;
    for (int x = 500; x <= 780; ++x) {  // well inside both ropes' ends (about 433 to 847)
        gapsTaut += lowest(x, 0, img.h / 2) < 0;
        gapsHanging += lowest(x, img.h / 2, img.h) < 0;
    }
    EXPECT_EQ(gapsTaut, 0) << "columns without the taut rope";
    EXPECT_EQ(gapsHanging, 0) << "columns without the hanging rope";
    EXPECT_GT(lowest(640, img.h / 2, img.h), lowest(500, img.h / 2, img.h) + 5) << "it hangs lowest in the middle";
}

// A thick rope close by keeps its thickness where it comes down steeply: its tube does not turn
// round on itself from one point to the next, which would pinch a segment to a point.
TEST(LooksWindowTest, ARopeKeepsItsThicknessWhereItBendsFromSteepToLevel) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::TempDir dir;
    const std::string shot = (dir.path() / "bend.png").string();
    Result r = RunSmoke("bend " + shot);
    ASSERT_EQ(r.code, 0) << r.out;
    Image img;
    int n = 0;
    img.data = stbi_load(shot.c_str(), &img.w, &img.h, &n, 3);
    ASSERT_TRUE(img.data) << r.out;
    // The steep segment alone crosses the rows about a third of the way down, right of the middle:
    // the rope's width across each of them, well inside the segment's ends.
    int thinnest = img.w, thickest = 0;
    for (int y = 220; y <= 330; ++y) {
        int width = 0;
        for (int x = img.w / 2; x < img.w; ++x) width += img.Lum(x, y) > 30;
        thinnest = std::min(thinnest, width);
        thickest = std::max(thickest, width);
    }
    ASSERT_GT(thickest, 8) << "the rope is not where it was put";
    EXPECT_GT(thinnest, thickest * 8 / 10) << "pinched: " << thinnest << " of " << thickest << " pixels";
}

// A bog's ruts run along its own z axis (the way its track goes through it), however it is
// turned: seen from above, the brightness changes least along that direction in each bog.
TEST(LooksWindowTest, MudRutsRunAlongEachBogsOwnDirection) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::TempDir dir;
    const std::string shot = (dir.path() / "ruts.png").string();
    const float yaws[] = {0, 60, -45, 90, 150};
    std::string args = "ruts " + shot;
    for (float yaw : yaws) args += " " + std::to_string(yaw);
    Result r = RunSmoke(args);
    ASSERT_EQ(r.code, 0) << r.out;
    Image img;
    int n = 0;
    img.data = stbi_load(shot.c_str(), &img.w, &img.h, &n, 3);
    ASSERT_TRUE(img.data) << r.out;
    std::vector<glm::vec2> centres;
    for (std::size_t at = r.out.find("bog "); at != std::string::npos; at = r.out.find("bog ", at + 1)) {
        float x = 0, y = 0;
        if (std::sscanf(r.out.c_str() + at, "bog %f %f", &x, &y) == 2) centres.emplace_back(x, y);
    }
    ASSERT_EQ(centres.size(), std::size(yaws)) << r.out;
    constexpr int kRadius = 55;  // px: inside each bog whatever its turn
    constexpr int kStep = 8;     // px between the two pixels compared
    for (std::size_t i = 0; i < centres.size(); ++i) {
        // The direction (picture x right, y down) along which neighbours differ least.
        float best = 0, bestDiff = 1e9f;
        for (int deg = 0; deg < 180; deg += 3) {
            const float a = glm::radians(float(deg));
            const int dx = int(std::lround(std::cos(a) * kStep)), dy = int(std::lround(std::sin(a) * kStep));
            double sum = 0;
            int count = 0;
            for (int y = -kRadius; y <= kRadius; y += 2)
                for (int x = -kRadius; x <= kRadius; x += 2) {
                    if (x * x + y * y > kRadius * kRadius) continue;
                    const int px = int(centres[i].x) + x, py = int(centres[i].y) + y;
                    sum += std::abs(img.Lum(px + dx, py + dy) - img.Lum(px, py));
                    ++count;
                }
            if (float(sum / count) < bestDiff) {
                bestDiff = float(sum / count);
                best = a;
            }
        }
        // The bog's z axis seen from above: world +x to the right, +z up the picture.
        const float yaw = glm::radians(yaws[i]);
        const glm::vec2 along{std::sin(yaw), -std::cos(yaw)};
        const float agreement = std::abs(glm::dot(along, glm::vec2(std::cos(best), std::sin(best))));
        EXPECT_GT(agreement, std::cos(glm::radians(10.0f)))
            << "yaw " << yaws[i] << ": the ruts run at " << glm::degrees(best) << " degrees in the picture";
    }
}

}  // namespace
