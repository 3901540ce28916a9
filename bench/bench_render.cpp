// Frame cost of a busy scene: 200 lit primitives and a HUD of 30 UI elements at 1280x720. In a
// window (run it under a virtual display; the software renderer stands in for a phone without a
// fast GPU) and headless, where nothing may be drawn or wasted. Reports the median frame in ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

constexpr int kPrimitives = 200;
constexpr int kHudButtons = 10;  // each a plate, a label and an icon: 30 elements

void BuildBusyScene(eng::Scene& scene) {
    eng::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    cam.AddComponent<eng::Camera>();
    cam.AddComponent<eng::FlareLayer>();
    cam.AddComponent<eng::PostProcessing>();
    cam.transform().setPosition({0, 14, -32});
    cam.transform().LookAt({0, 0, 8});

    auto ground = eng::Material::Make("Ground", eng::MaterialLook::Terrain, {0.3f, 0.45f, 0.2f, 1});
    eng::GameObject& g = scene.CreateGameObject("Ground");
    g.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Heightfield(120, 120, 48, [](float x, float z) {
        return 0.6f * std::sin(x * 0.1f) * std::cos(z * 0.1f);
    });
    g.AddComponent<eng::MeshRenderer>().material = ground;

    const eng::MaterialLook looks[] = {eng::MaterialLook::Plain, eng::MaterialLook::Metal, eng::MaterialLook::Mud,
                                       eng::MaterialLook::Asphalt, eng::MaterialLook::Glass};
    const eng::MeshRef meshes[] = {eng::Mesh::Box({1.5f, 1.5f, 1.5f}), eng::Mesh::Cylinder(0.7f, 1.8f, 20),
                                   eng::Mesh::Sphere(0.9f, 12, 20), eng::Mesh::Ramp(1.6f, 0.8f, 2)};
    for (int i = 0; i < kPrimitives - 1; ++i) {
        eng::GameObject& go = scene.CreateGameObject("Prop" + std::to_string(i));
        go.transform().setPosition({float(i % 20) * 3.0f - 28.5f, 1, float(i / 20) * 4.0f - 4});
        go.transform().setLocalEulerAngles({0, float(i * 17 % 360), 0});
        go.AddComponent<eng::MeshFilter>().mesh = meshes[i % 4];
        float hue = float(i % 7) / 7.0f;
        go.AddComponent<eng::MeshRenderer>().material =
            eng::Material::Make("M", looks[i % 5], {0.4f + 0.5f * hue, 0.3f, 0.9f - 0.6f * hue, 1});
    }
    eng::GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().setLocalEulerAngles({45, 30, 0});
    auto& s = sun.AddComponent<eng::Light>();
    s.type = eng::Light::Type::Directional;
    for (int i = 0; i < 8; ++i) {
        eng::GameObject& lamp = scene.CreateGameObject("Lamp" + std::to_string(i));
        lamp.transform().setPosition({float(i) * 8 - 28, 3, float(i % 3) * 12});
        auto& l = lamp.AddComponent<eng::Light>();
        l.color = {1, 0.7f, 0.4f, 1};
        l.range = 12;
        l.intensity = 2;
        l.flare = std::make_shared<eng::Flare>();
    }

    eng::GameObject& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<eng::Canvas>();
    for (int i = 0; i < kHudButtons; ++i) {
        eng::GameObject& b = scene.CreateGameObject("Button" + std::to_string(i));
        b.transform().SetParent(&canvas.transform(), false);
        auto& rt = b.AddComponent<eng::RectTransform>();
        rt.anchorMin = rt.anchorMax = {float(i % 5) / 4.0f * 0.8f + 0.1f, i < 5 ? 0.1f : 0.9f};
        rt.sizeDelta = {180, 70};
        b.AddComponent<eng::Image>().color = {0.1f, 0.1f, 0.12f, 0.8f};
        b.AddComponent<eng::Button>();
        eng::GameObject& label = scene.CreateGameObject("Label");
        label.transform().SetParent(&b.transform(), false);
        label.AddComponent<eng::RectTransform>().Stretch();
        label.AddComponent<eng::Text>().text = "BUTTON " + std::to_string(i);
        eng::GameObject& icon = scene.CreateGameObject("Icon");
        icon.transform().SetParent(&b.transform(), false);
        auto& irt = icon.AddComponent<eng::RectTransform>();
        irt.anchorMin = irt.anchorMax = {0, 0.5f};
        irt.anchoredPosition = {30, 0};
        irt.sizeDelta = {40, 40};
        icon.AddComponent<eng::Image>().sprite = eng::MakeSprite("coin", eng::SpriteShape::Coin);
    }
}

void RunFrames(benchmark::State& state, eng::Engine& engine) {
    engine.AddSceneToBuild("busy", BuildBusyScene);
    engine.LoadSceneNow(0);
    engine.RunFrames(5, 1.0 / 60);  // warm up: uploads, first-frame starts
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0 / 60);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
}

void BM_WindowedFrame(benchmark::State& state) {
    eng::Engine engine;
    std::string why;
    auto window = eng::WindowSystem::Create(engine, {}, why);
    if (!window) {
        state.SkipWithError(("no window: " + why).c_str());
        for (auto _ : state) {
        }
        return;
    }
    engine.AddSystem<eng::RenderSystem>(std::move(window));
    eng::QualitySettings::SetQualityLevel(int(state.range(0)));
    RunFrames(state, engine);
}
// At each quality level: low (one pixel light, no bloom), medium, high (bloom).
BENCHMARK(BM_WindowedFrame)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_HeadlessFrame(benchmark::State& state) {
    eng::Engine engine;
    engine.AddSystem<eng::RenderSystem>(std::make_unique<eng::RenderSystem>());
    RunFrames(state, engine);
}
BENCHMARK(BM_HeadlessFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace
