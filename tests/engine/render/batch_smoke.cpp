// Draws rows of props that share shapes in a window and prints what the frame asked of the driver;
// BatchWindowTest runs it under a virtual display. Usage: batch_smoke SHARED.png EDITED.png
//   draws N instances N triangles N   the figures of a frame, first with every post sharing one
//                                      shape, then after one post's mesh was rebuilt as a box, then
//                                      with a lamp at each end of the row lighting every post
//   probe NAME X Y                     screen points (top-left origin) the test reads in the PNGs
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/WindowSystem.h"

namespace {

constexpr int kPosts = 20;
constexpr int kSegments = 16;  // a cylinder of 16 segments has 64 triangles
constexpr float kSpacing = 1.0f;
constexpr float kRadius = 0.3f;

float Height(int i) {
    return 1.0f + 0.25f * float(i);  // 1 m to 5.75 m
}
float X(int i) {
    return (float(i) - (kPosts - 1) * 0.5f) * kSpacing;
}

void BuildPosts(eng::Scene& scene) {
    eng::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    auto& c = cam.AddComponent<eng::Camera>();
    c.clearFlags = eng::Camera::ClearFlags::SolidColor;
    c.backgroundColor = {0, 0, 0, 1};
    cam.transform().setPosition({0, 3, -16});
    cam.transform().LookAt({0, 3, 0});
    eng::GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().setLocalEulerAngles({30, 20, 0});
    sun.AddComponent<eng::Light>().type = eng::Light::Type::Directional;
    // Each post its own mesh and material, as the prop builders make them: only the height differs.
    for (int i = 0; i < kPosts; ++i) {
        eng::GameObject& post = scene.CreateGameObject("Post" + std::to_string(i));
        post.transform().setPosition({X(i), Height(i) * 0.5f, 0});
        post.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Cylinder(kRadius, Height(i), kSegments);
        post.AddComponent<eng::MeshRenderer>().material =
            eng::Material::Make("Post", eng::MaterialLook::Plain, {0.9f, 0.8f, 0.2f, 1});
    }
}

bool Shot(eng::Engine& engine, eng::WindowSystem& ws, const char* file) {
    if (file) ws.RequestScreenshot(file);
    engine.Frame(1.0 / 60);
    const eng::RenderStats& s = ws.renderStats();
    std::printf("draws %d instances %d triangles %lld\n", s.drawCalls, s.instances, (long long)s.triangles);
    if (!ws.screenshotError().empty()) {
        std::fprintf(stderr, "batch_smoke: %s\n", ws.screenshotError().c_str());
        return false;
    }
    return true;
}

void Probe(const char* name, glm::vec3 world) {
    glm::vec3 p = eng::Camera::main()->WorldToScreenPoint(world);
    std::printf("probe %s %d %d\n", name, int(p.x), 720 - int(p.y));
}

}  // namespace

int Run(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: batch_smoke SHARED.png EDITED.png\n");
        return 2;
    }
    eng::Engine engine;
    std::string why;
    auto window = eng::WindowSystem::Create(engine, {}, why);
    if (!window) {
        std::fprintf(stderr, "batch_smoke: %s\n", why.c_str());
        return 3;
    }
    eng::WindowSystem& ws = *window;
    engine.AddSystem<eng::RenderSystem>(std::move(window));
    engine.AddSceneToBuild("posts", BuildPosts);
    engine.LoadSceneNow(0);
    engine.RunFrames(2, 1.0 / 60);
    const int last = kPosts - 1;
    Probe("tallTop", {X(last), Height(last) - 0.3f, -kRadius});
    Probe("shortBody", {X(0), 0.5f, -kRadius});
    Probe("aboveShort", {X(0), 1.6f, -kRadius});
    Probe("besideShort", {X(0) - 0.7f * kSpacing, 0.5f, -kRadius});  // the outer side: nothing there
    if (!Shot(engine, ws, argv[1])) return 1;
    // The tallest post's mesh rebuilt in place as a low box: it leaves the shared shape, and the
    // others keep theirs.
    eng::Mesh& edited =
        *engine.FindByName("Post" + std::to_string(last))->GetComponent<eng::MeshFilter>()->mesh;
    eng::MeshRef box = eng::Mesh::Box({0.6f, 1.0f, 0.6f});
    edited.vertices = box->vertices;
    edited.normals = box->normals;
    edited.uv = box->uv;
    edited.indices = box->indices;
    edited.RecalculateBounds();
    edited.MarkChanged();
    if (!Shot(engine, ws, argv[2])) return 1;
    // Two lamps reaching the whole row: each post picks both, the nearer one first.
    for (float x : {X(0) - kSpacing, X(last) + kSpacing}) {
        eng::GameObject& lamp = engine.activeScene().CreateGameObject("Lamp");
        lamp.transform().setPosition({x, 2, -1});
        auto& l = lamp.AddComponent<eng::Light>();
        l.type = eng::Light::Type::Point;
        l.range = 40;
    }
    return Shot(engine, ws, nullptr) ? 0 : 1;
}

int main(int argc, char** argv) {
    int code = Run(argc, argv);
    eng::ShutdownPlatform();
    return code;
}
