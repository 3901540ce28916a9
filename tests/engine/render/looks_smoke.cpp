// The renderer's failure paths and quality levels in a real window; LooksWindowTest runs it
// under a virtual display.
//   looks_smoke shader               compiles a shader with an error, prints what was reported
//   looks_smoke quality HIGH LOW     draws one scene at high, switches to low, captures both
//   looks_smoke reach HIGH LOW       the same with the ground a long strip running off far ahead,
//                                    its middle well beyond the reach of the shadow
//   looks_smoke scale                prints the 3D picture's size at each level, switched in play
//   looks_smoke direct SHOT          offscreen targets refused: prints the size, captures low
//   looks_smoke ground LOW MED       ground of two painted layers, captured at low and medium
//   looks_smoke rope SHOT            a thin taut rope and a hanging one far off, captured at low
//   looks_smoke bend SHOT            a thick rope close by, bending from steep to level, at high
//   looks_smoke ruts SHOT YAW...     bogs turned by each YAW seen from above; prints each one's
//                                    centre in the picture's pixels (y from the top)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/WindowSystem.h"
#include "engine/render/gl/ShaderProgram.h"

namespace {

int BrokenShader() {
    eng::gl::Program p;
    std::string error;
    // Line 3 of the named part uses a name nobody declared.
    std::vector<eng::gl::ShaderPart> vs = eng::gl::ShaderParts("", {"fullscreen.vert.glsl"});
    std::vector<eng::gl::ShaderPart> fs{
        {"<defines>", "#define X 1\n"},
        {"broken.frag.glsl",
         "out vec4 fragColor;\nvoid main() {\n    fragColor = vec4(undeclaredThing);\n}\n"}};
    bool built = eng::gl::BuildProgram(p, vs, fs, error);
    std::printf("built %d\nerror %s\n", built ? 1 : 0, error.c_str());
    // And two stages that compile but do not link (one uniform, two types): the names of both files.
    std::vector<eng::gl::ShaderPart> needs{
        {"needs.frag.glsl",
         "uniform vec3 uShared;\nout vec4 fragColor;\nvoid main() { fragColor = vec4(uShared, 1.0); }\n"}};
    std::vector<eng::gl::ShaderPart> plain{
        {"plain.vert.glsl", "uniform float uShared;\nvoid main() { gl_Position = vec4(uShared); }\n"}};
    eng::gl::Program q;
    std::string linkError;
    bool linked = eng::gl::BuildProgram(q, plain, needs, linkError);
    std::printf("linked %d\nlinkerror %s\n", linked ? 1 : 0, linkError.c_str());
    return 0;
}

bool gLongGround = false;  // reach: the ground runs 600 m ahead of the camera

void BuildShadowScene(eng::Scene& scene) {
    eng::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    auto& c = cam.AddComponent<eng::Camera>();
    c.clearFlags = eng::Camera::ClearFlags::SolidColor;
    c.backgroundColor = {0, 0, 0, 1};
    cam.transform().setPosition({0, 9, -9});
    cam.transform().LookAt({0, 0, 0});

    eng::GameObject& ground = scene.CreateGameObject("Ground");
    ground.AddComponent<eng::MeshFilter>().mesh = gLongGround ? eng::Mesh::Plane(40, 600) : eng::Mesh::Plane(40, 40);
    if (gLongGround) ground.transform().setPosition({0, 0, 280});
    ground.AddComponent<eng::MeshRenderer>().material =
        eng::Material::Make("Grey", eng::MaterialLook::Plain, {0.7f, 0.7f, 0.7f, 1});
    // A slab held over the middle of the ground by the sun straight above: its shadow falls on
    // the centre of the picture.
    eng::GameObject& slab = scene.CreateGameObject("Slab");
    slab.transform().setPosition({0, 3, 0});
    slab.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box({3, 0.2f, 3});
    slab.AddComponent<eng::MeshRenderer>().material =
        eng::Material::Make("Blue", eng::MaterialLook::Plain, {0.1f, 0.2f, 0.9f, 1});
    // A block whose texture file is missing: it draws the fallback checker.
    eng::GameObject& block = scene.CreateGameObject("Missing");
    block.transform().setPosition({-6, 1, 2});
    block.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box({3, 2, 3});
    auto missing = eng::Material::Make("Missing", eng::MaterialLook::Plain, {0.5f, 0.5f, 0.5f, 1});
    missing->texture = eng::Texture::Load("/nonexistent/towline/bark.png");
    missing->patternScale = 3;
    block.AddComponent<eng::MeshRenderer>().material = missing;

    // A green block of rock with relief, its face turned to the camera lit only at a graze by
    // the sun above: its cracks catch the light where the level draws relief, and not at low.
    eng::GameObject& relief = scene.CreateGameObject("Relief");
    relief.transform().setPosition({6, 1.5f, 0});
    relief.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box({3, 3, 3});
    auto rock = eng::Material::Make("Relief", eng::MaterialLook::Plain, {0.25f, 0.9f, 0.25f, 1});
    rock->texture = eng::Texture::Procedural(eng::ProceduralTexture::Bark);
    rock->patternScale = 1.5f;
    rock->bumpDepth = 0.06f;
    rock->fineDetail = 3;
    relief.AddComponent<eng::MeshRenderer>().material = rock;

    eng::GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().setLocalEulerAngles({89.9f, 0, 0});
    auto& l = sun.AddComponent<eng::Light>();
    l.type = eng::Light::Type::Directional;
    l.shadows = true;
}

int Quality(eng::Engine& engine, eng::WindowSystem& ws, const char* high, const char* low) {
    engine.AddSceneToBuild("shadows", BuildShadowScene);
    engine.LoadSceneNow(0);
    auto capture = [&](const char* file) {
        engine.RunFrames(2, 1.0 / 60);
        ws.RequestScreenshot(file);
        engine.Frame(1.0 / 60);
        std::printf("shadow %d\n", ws.shadowMapSize());
        return ws.screenshotError().empty();
    };
    eng::QualitySettings::SetQualityLevel(eng::QualitySettings::kHigh);
    if (!capture(high)) return 1;
    eng::QualitySettings::SetQualityLevel(eng::QualitySettings::kLow);
    if (!capture(low)) return 1;
    return 0;
}

// A flat ground seen from above, its left half painted all sand (a blue layer), its right half
// all dirt (a red one); grass and rock are grey.
eng::TextureRef Solid(const char* name, glm::u8vec3 c) {
    auto t = std::make_shared<eng::Texture>();
    t->name = name;
    t->width = t->height = 4;
    for (int i = 0; i < 16; ++i) t->pixels.insert(t->pixels.end(), {c.x, c.y, c.z, std::uint8_t(255)});
    return t;
}

void BuildGroundScene(eng::Scene& scene) {
    eng::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    auto& c = cam.AddComponent<eng::Camera>();
    c.clearFlags = eng::Camera::ClearFlags::SolidColor;
    c.backgroundColor = {0, 0, 0, 1};
    cam.transform().setPosition({0, 20, -0.01f});
    cam.transform().LookAt({0, 0, 0});
    eng::GameObject& ground = scene.CreateGameObject("Ground");
    eng::MeshRef mesh = eng::Mesh::Heightfield(40, 40, 20, [](float, float) { return 0.0f; });
    mesh->splat.clear();
    for (const glm::vec3& v : mesh->vertices)
        mesh->splat.push_back(v.x < 0 ? glm::vec4(0, 0, 0, 1) : glm::vec4(0, 1, 0, 0));
    ground.AddComponent<eng::MeshFilter>().mesh = mesh;
    auto m = eng::Material::Make("Ground", eng::MaterialLook::Terrain, {0.45f, 0.45f, 0.45f, 1});
    m->layers = {Solid("grass", {128, 128, 128}), Solid("dirt", {200, 40, 30}), Solid("rock", {128, 128, 128}),
                 Solid("sand", {30, 60, 210})};
    ground.AddComponent<eng::MeshRenderer>().material = m;
    eng::GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().setLocalEulerAngles({89.9f, 0, 0});
    sun.AddComponent<eng::Light>().type = eng::Light::Type::Directional;
}

int Ground(eng::Engine& engine, eng::WindowSystem& ws, const char* low, const char* medium) {
    engine.AddSceneToBuild("ground", BuildGroundScene);
    engine.LoadSceneNow(0);
    for (auto [level, file] : {std::pair{eng::QualitySettings::kLow, low}, {eng::QualitySettings::kMedium, medium}}) {
        eng::QualitySettings::SetQualityLevel(level);
        engine.RunFrames(2, 1.0 / 60);
        ws.RequestScreenshot(file);
        engine.Frame(1.0 / 60);
        if (!ws.screenshotError().empty()) return 1;
    }
    return 0;
}

// Two ropes 5 cm thick, 60 m off across the view on black: a taut one above the middle and one
// hanging below it, in the sun.
void BuildRopeScene(eng::Scene& scene) {
    eng::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    auto& c = cam.AddComponent<eng::Camera>();
    c.clearFlags = eng::Camera::ClearFlags::SolidColor;
    c.backgroundColor = {0, 0, 0, 1};
    eng::GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().setLocalEulerAngles({50, 30, 0});
    sun.AddComponent<eng::Light>().type = eng::Light::Type::Directional;
    for (auto [y, sag] : {std::pair{4.0f, 0.0f}, {-4.0f, 0.05f}}) {
        eng::GameObject& go = scene.CreateGameObject("Rope");
        auto& line = go.AddComponent<eng::LineRenderer>();
        line.SetPositions({{-20, y, 60}, {20, y, 60}});
        line.startWidth = line.endWidth = 0.05f;
        line.startColor = line.endColor = {1, 1, 1, 1};
        line.sag = sag;
    }
}

int Rope(eng::Engine& engine, eng::WindowSystem& ws, const char* shot) {
    engine.AddSceneToBuild("rope", BuildRopeScene);
    engine.LoadSceneNow(0);
    eng::QualitySettings::SetQualityLevel(eng::QualitySettings::kLow);
    engine.RunFrames(2, 1.0 / 60);
    ws.RequestScreenshot(shot);
    engine.Frame(1.0 / 60);
    return ws.screenshotError().empty() ? 0 : 1;
}

// A rope 20 cm thick 6 m ahead on black, coming down steeply and levelling out: its direction
// swings through the steep and the level on the way.
void BuildBendScene(eng::Scene& scene) {
    BuildRopeScene(scene);
    for (const auto& go : scene.objects())
        if (auto* line = go->GetComponent<eng::LineRenderer>()) line->setEnabled(false);
    auto& line = scene.CreateGameObject("Bend").AddComponent<eng::LineRenderer>();
    line.SetPositions({{1.2f, 1.6f, 6}, {0.8f, 0, 6}, {0, -0.8f, 6}, {-1.2f, -0.8f, 6}});
    line.startWidth = line.endWidth = 0.2f;
    line.startColor = line.endColor = {1, 1, 1, 1};
}

int Bend(eng::Engine& engine, eng::WindowSystem& ws, const char* shot) {
    engine.AddSceneToBuild("bend", BuildBendScene);
    engine.LoadSceneNow(0);
    eng::QualitySettings::SetQualityLevel(eng::QualitySettings::kHigh);
    engine.RunFrames(2, 1.0 / 60);
    ws.RequestScreenshot(shot);
    engine.Frame(1.0 / 60);
    return ws.screenshotError().empty() ? 0 : 1;
}

// Bogs turned by the given yaws in a row across the view, seen from straight above in a high sun.
std::vector<float> gRutYaws;
constexpr float kRutBogSize = 10;     // m square
constexpr float kRutBogSpacing = 14;  // m between their centres

void BuildRutScene(eng::Scene& scene) {
    eng::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    auto& c = cam.AddComponent<eng::Camera>();
    c.clearFlags = eng::Camera::ClearFlags::SolidColor;
    c.backgroundColor = {0, 0, 0, 1};
    cam.transform().setPosition({0, 30, -0.01f});
    cam.transform().LookAt({0, 0, 0});
    const float first = -0.5f * kRutBogSpacing * float(gRutYaws.size() - 1);
    for (std::size_t i = 0; i < gRutYaws.size(); ++i) {
        eng::GameObject& bog = scene.CreateGameObject("Bog");
        bog.transform().setPosition({first + kRutBogSpacing * float(i), 0, 0});
        bog.transform().setLocalEulerAngles({0, gRutYaws[i], 0});
        bog.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box({kRutBogSize, 0.04f, kRutBogSize});
        bog.AddComponent<eng::MeshRenderer>().material =
            eng::Material::Make("Mud", eng::MaterialLook::Mud, {0.6f, 0.45f, 0.3f, 1});
    }
    eng::GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().setLocalEulerAngles({89.9f, 0, 0});
    sun.AddComponent<eng::Light>().type = eng::Light::Type::Directional;
}

int Ruts(eng::Engine& engine, eng::WindowSystem& ws, const char* shot) {
    engine.AddSceneToBuild("ruts", BuildRutScene);
    engine.LoadSceneNow(0);
    eng::QualitySettings::SetQualityLevel(eng::QualitySettings::kHigh);
    engine.RunFrames(2, 1.0 / 60);
    ws.RequestScreenshot(shot);
    engine.Frame(1.0 / 60);
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return 1;
    const float first = -0.5f * kRutBogSpacing * float(gRutYaws.size() - 1);
    for (std::size_t i = 0; i < gRutYaws.size(); ++i) {
        const glm::vec3 p = cam->WorldToScreenPoint({first + kRutBogSpacing * float(i), 0, 0});
        std::printf("bog %.0f %.0f\n", p.x, float(eng::WindowSystem::Options{}.height) - p.y);
    }
    return ws.screenshotError().empty() ? 0 : 1;
}

// The picture's size and the bytes of targets held after a frame at each level, high to low, back
// to medium and up to high again, in one run.
int Scale(eng::Engine& engine, eng::WindowSystem& ws) {
    engine.AddSceneToBuild("shadows", BuildShadowScene);
    engine.LoadSceneNow(0);
    for (int level : {eng::QualitySettings::kHigh, eng::QualitySettings::kLow, eng::QualitySettings::kMedium,
                      eng::QualitySettings::kHigh}) {
        eng::QualitySettings::SetQualityLevel(level);
        engine.Frame(1.0 / 60);
        std::printf("level %d scene %dx%d targets %zu\n", level, ws.sceneWidth(), ws.sceneHeight(),
                    ws.renderTargetBytes());
    }
    return 0;
}

// With the offscreen targets refused, low and high draw straight to the window; the log says so.
int Direct(eng::Engine& engine, eng::WindowSystem& ws, const char* shot) {
    eng::LogCapture log;
    ws.FailOffscreenTargetsForTest();
    engine.AddSceneToBuild("shadows", BuildShadowScene);
    engine.LoadSceneNow(0);
    eng::QualitySettings::SetQualityLevel(eng::QualitySettings::kHigh);
    engine.Frame(1.0 / 60);
    std::printf("high scene %dx%d\n", ws.sceneWidth(), ws.sceneHeight());
    eng::QualitySettings::SetQualityLevel(eng::QualitySettings::kLow);
    engine.RunFrames(2, 1.0 / 60);
    ws.RequestScreenshot(shot);
    engine.Frame(1.0 / 60);
    std::printf("low scene %dx%d\n", ws.sceneWidth(), ws.sceneHeight());
    for (const eng::LogMessage& m : log.messages()) std::printf("log %s\n", m.text.c_str());
    return ws.screenshotError().empty() ? 0 : 1;
}

int Run(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "shader" && mode != "scale" && !((mode == "direct" || mode == "rope" || mode == "bend") && argc == 3) &&
        !(mode == "ruts" && argc >= 4) && !((mode == "quality" || mode == "reach" || mode == "ground") && argc == 4)) {
        std::fprintf(stderr,
                     "usage: looks_smoke shader | quality HIGH.png LOW.png | reach HIGH.png LOW.png | scale | "
                     "direct SHOT.png | "
                     "ground LOW.png MEDIUM.png | rope SHOT.png | bend SHOT.png | ruts SHOT.png YAW...\n");
        return 2;
    }
    eng::Engine engine;
    std::string why;
    auto window = eng::WindowSystem::Create(engine, {}, why);
    if (!window) {
        std::fprintf(stderr, "looks_smoke: %s\n", why.c_str());
        return 3;
    }
    eng::WindowSystem& ws = *window;
    engine.AddSystem<eng::RenderSystem>(std::move(window));
    if (mode == "shader") return BrokenShader();
    if (mode == "scale") return Scale(engine, ws);
    if (mode == "direct") return Direct(engine, ws, argv[2]);
    if (mode == "ground") return Ground(engine, ws, argv[2], argv[3]);
    if (mode == "rope") return Rope(engine, ws, argv[2]);
    if (mode == "bend") return Bend(engine, ws, argv[2]);
    if (mode == "ruts") {
        for (int i = 3; i < argc; ++i) gRutYaws.push_back(std::strtof(argv[i], nullptr));
        return Ruts(engine, ws, argv[2]);
    }
    gLongGround = mode == "reach";
    return Quality(engine, ws, argv[2], argv[3]);
}

}  // namespace

int main(int argc, char** argv) {
    int code = Run(argc, argv);
    eng::ShutdownPlatform();
    return code;
}
