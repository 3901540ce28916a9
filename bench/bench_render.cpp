// What drawing costs, at 1280x720 in a window (run it under a virtual display; the software
// renderer here stands in for a phone without a fast GPU).
//
// The game's own scenes: the main menu, the heaviest career level (14, "The last run"), the forest
// map and the highway by day, driven by the autopilot where there is a road, at each quality
// level. Per frame (medians over the measured frames): draw calls, state changes, triangles and
// instances as counted where the GL calls are made, the renderer's own CPU time (culling,
// sorting, batching, packing instance data, the UI's draw lists) apart from the time spent inside
// the driver, and the whole frame's wall time and processor time (every thread of the process,
// the software rasteriser's included: on a shared machine the wall time also holds the waits for
// a core, the processor time does not). Goals: under 150 draw calls in every scene and the
// renderer's own work under 1 ms. Pinned to one core the frame time is the phone-like figure:
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 9 build/default/bench/bench_render
//
// To see where the measured frames go, profile them alone: perf starts paused and the benchmark
// switches it on for the measured frames of each scene through perf's control pipe.
//   mkfifo /tmp/ctl; TOWLINE_PERF_CONTROL=/tmp/ctl xvfb-run -a ... taskset -c 0 perf record -D -1
//     --control fifo:/tmp/ctl -g -- build/default/bench/bench_render --benchmark_filter=...
// bench/render_cpu_from_profile.py then splits the main thread's time into the renderer's own
// code, the helpers it shares with the game, the rest of the game and the driver, a frame each.
//
// With TOWLINE_RENDER_SHOTS=DIR each scene's last measured frame is also written to
// DIR/SCENE_QUALITY.png: the frames are stepped at a fixed rate, so two builds can be compared
// pixel for pixel.
//
// A synthetic busy scene as well: 200 lit primitives and a HUD of 30 UI elements, in a window and
// headless, where nothing may be drawn or wasted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/autopilot/AutopilotRun.h"
#include "content/scenes/HighwayScenes.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/WindowSystem.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/autopilot/HighwayAutopilot.h"
#include "game/shell/PrefKeys.h"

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
    g.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Heightfield(
        120, 120, 48, [](float x, float z) { return 0.6f * std::sin(x * 0.1f) * std::cos(z * 0.1f); });
    g.AddComponent<eng::MeshRenderer>().material = ground;

    const eng::MaterialLook looks[] = {eng::MaterialLook::Plain, eng::MaterialLook::Metal,
                                       eng::MaterialLook::Mud, eng::MaterialLook::Asphalt,
                                       eng::MaterialLook::Glass};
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
BENCHMARK(BM_WindowedFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

void BM_HeadlessFrame(benchmark::State& state) {
    eng::Engine engine;
    engine.AddSystem<eng::RenderSystem>(std::make_unique<eng::RenderSystem>());
    RunFrames(state, engine);
}
BENCHMARK(BM_HeadlessFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

// --- The game's scenes --------------------------------------------------------------------

namespace fs = std::filesystem;

constexpr int kWarmUpFrames = 60;  // the scene builds, the truck is released, uploads settle
constexpr int kMeasuredFrames = 90;
constexpr double kTimeout = 600;  // s of game time; the frame count ends a run long before
constexpr int kHeaviestLevel = 14;
constexpr int kForestMap = 1;
constexpr int kHighwayMode = 1;     // the menu's mode index of the highway
constexpr int kHighwayVehicle = 0;  // the first truck, one the highway takes

enum class SceneKind { Menu, Career, Forest, Highway };

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// perf's control pipe, when the run is profiled (see the top of the file).
void PerfControl(const char* command) {
    static const char* path = std::getenv("TOWLINE_PERF_CONTROL");
    if (!path || !*path) return;
    if (std::FILE* f = std::fopen(path, "w")) {
        std::fputs(command, f);
        std::fputs("\n", f);
        std::fclose(f);
    }
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Loads the scene (and its autopilot where it has a road) and runs frames until `step` stops.
bool RunScene(eng::Engine& engine, SceneKind kind, const content::FrameStep& step) {
    switch (kind) {
        case SceneKind::Career:
            content::PlayCareerLevel(engine, kHeaviestLevel, 0, kTimeout, step);
            return true;
        case SceneKind::Forest:
            content::PlayFreeRoamMap(engine, kForestMap, 0, kTimeout, step);
            return true;
        case SceneKind::Menu: {
            const int index = engine.BuildIndexOf("MainMenu");
            if (index < 0) return false;
            engine.LoadSceneNow(index);
            while (step(engine)) {
            }
            return true;
        }
        case SceneKind::Highway: {
            // As the menu leaves it when the player picks the highway by day.
            eng::Prefs::setInt(keys::kModeIndex, kHighwayMode);
            eng::Prefs::setInt(keys::kSelectedVehicleIndex, kHighwayVehicle);
            eng::Prefs::setString(keys::kSceneIndex, content::kHighwayDayScene);
            const int index = engine.BuildIndexOf(content::kHighwayDayScene);
            if (index < 0) return false;
            engine.LoadSceneNow(index);
            engine.activeScene().CreateGameObject("HighwayAutopilot").AddComponent<HighwayAutopilot>();
            while (step(engine)) {
            }
            return true;
        }
    }
    return false;
}

const char* SceneName(SceneKind kind) {
    switch (kind) {
        case SceneKind::Menu: return "menu";
        case SceneKind::Career: return "level14";
        case SceneKind::Forest: return "forest";
        case SceneKind::Highway: return "highway";
    }
    return "scene";
}

void BM_Scene(benchmark::State& state, SceneKind kind) {
    const int quality = int(state.range(0));
    const char* shots = std::getenv("TOWLINE_RENDER_SHOTS");
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("towline-render-" + std::to_string(rd()));
    fs::create_directories(dir);
    std::vector<double> frameMs, processMs, cpuMs, driverMs, draws, changes, triangles, instances;
    double targetMiB = 0;  // offscreen targets and shadow map held after the last frame
    for (auto _ : state) {
        eng::EngineConfig config;
        config.dataDir = dir;
        config.contentDir = content::DefaultContentDir();
        eng::Engine engine(config);
        std::string why;
        auto window = eng::WindowSystem::Create(engine, {}, why);
        if (!window) {
            state.SkipWithError(("no window: " + why).c_str());
            break;
        }
        eng::WindowSystem* ws = window.get();
        engine.AddSystem<eng::RenderSystem>(std::move(window));
        content::RegisterContent(engine);
        eng::QualitySettings::SetQualityLevel(quality);
        int frame = 0;
        content::FrameStep step = [&](eng::Engine& e) {
            if (frame == kWarmUpFrames) PerfControl("enable");
            auto t0 = std::chrono::steady_clock::now();
            double c0 = ProcessCpuMs();
            e.Frame(content::kPlayFrame);
            double took =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (frame >= kWarmUpFrames) {
                const eng::RenderStats& s = ws->renderStats();
                frameMs.push_back(took);
                processMs.push_back(ProcessCpuMs() - c0);
                cpuMs.push_back(s.cpuMs);
                driverMs.push_back(s.driverMs);
                draws.push_back(s.drawCalls);
                changes.push_back(s.stateChanges);
                triangles.push_back(double(s.triangles));
                instances.push_back(s.instances);
            }
            if (shots && *shots && frame == kWarmUpFrames + kMeasuredFrames - 2)
                ws->RequestScreenshot(fs::path(shots) /
                                      (std::string(SceneName(kind)) + "_" + std::to_string(quality) + ".png"));
            if (++frame < kWarmUpFrames + kMeasuredFrames) return true;
            PerfControl("disable");
            return false;
        };
        if (!RunScene(engine, kind, step)) {
            state.SkipWithError("scene not in the build");
            break;
        }
        targetMiB = double(ws->renderTargetBytes()) / (1024.0 * 1024.0);
        state.SetIterationTime(Median(frameMs) / 1000);
    }
    eng::ShutdownPlatform();
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (frameMs.empty()) return;
    state.counters["frame_ms"] = Median(frameMs);
    state.counters["frame_cpu_ms"] = Median(processMs);
    state.counters["render_cpu_ms"] = Median(cpuMs);
    state.counters["driver_ms"] = Median(driverMs);
    state.counters["draw_calls"] = Median(draws);
    state.counters["state_changes"] = Median(changes);
    state.counters["triangles"] = Median(triangles);
    state.counters["instances"] = Median(instances);
    state.counters["frames"] = double(frameMs.size());
    state.counters["target_mib"] = targetMiB;
}

void BM_MainMenu(benchmark::State& state) {
    BM_Scene(state, SceneKind::Menu);
}
void BM_HeaviestCareerLevel(benchmark::State& state) {
    BM_Scene(state, SceneKind::Career);
}
void BM_ForestMap(benchmark::State& state) {
    BM_Scene(state, SceneKind::Forest);
}
void BM_HighwayDay(benchmark::State& state) {
    BM_Scene(state, SceneKind::Highway);
}

// Quality 0 low, 1 medium, 2 high.
BENCHMARK(BM_MainMenu)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HeaviestCareerLevel)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ForestMap)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HighwayDay)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
