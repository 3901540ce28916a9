// Frame time of the game's heaviest scenes as a player sees them: career level 14 ("The last
// run", the most pieces of any level) and the forest map, driven by the autopilot in a 1280x720
// window on whatever GL the machine has (the software rasteriser here stands in for a phone
// without a fast GPU), at each quality level. Reports the median and the 90th percentile of the
// whole frame (simulation, game code and drawing) once the level is built and the truck rolls,
// the median processor time a frame (every thread of the process: on a shared machine the wall
// time also holds the waits for a core, this does not) and the size the 3D picture is drawn at.
// Goals: medium under 16 ms, low under 10 ms. Run it under a virtual display, pinned to one core
// for the phone-like figure:
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 9 build/default/bench/bench_looks
// The software rasteriser draws on LP_NUM_THREADS threads (its default: one a core); the figure
// depends on it as much as on the frame's work, so the run reports it as raster_threads (0: not
// set, the driver's default). On a shared machine repeat the runs and compare medians:
//   LP_NUM_THREADS=4 xvfb-run ... taskset -c 11-14 bench_looks --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/autopilot/AutopilotRun.h"
#include "engine/core/Engine.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/WindowSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWarmUpFrames = 90;  // the level builds, the truck is released, uploads settle
constexpr int kMeasuredFrames = 240;
constexpr double kTimeout = 600;  // s of game time; the frame count ends the run long before
constexpr int kHeaviestLevel = 14;
constexpr int kForestMap = 1;

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The software rasteriser's thread count as the environment sets it; 0 when it is left to the
// driver.
int RasterThreads() {
    const char* v = std::getenv("LP_NUM_THREADS");
    return v ? std::atoi(v) : 0;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_SceneFrame(benchmark::State& state, bool career, int index) {
    const int quality = int(state.range(0));
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("towline-looks-" + std::to_string(rd()));
    fs::create_directories(dir);
    std::vector<double> ms, cpu;
    int sceneW = 0, sceneH = 0;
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
        ms.clear();
        cpu.clear();
        content::FrameStep step = [&](eng::Engine& e) {
            auto t0 = std::chrono::steady_clock::now();
            const double c0 = ProcessCpuMs();
            e.Frame(content::kPlayFrame);
            double took =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (frame >= kWarmUpFrames) {
                ms.push_back(took);
                cpu.push_back(ProcessCpuMs() - c0);
            }
            return ++frame < kWarmUpFrames + kMeasuredFrames;
        };
        if (career)
            content::PlayCareerLevel(engine, index, 0, kTimeout, step);
        else
            content::PlayFreeRoamMap(engine, index, 0, kTimeout, step);
        std::sort(ms.begin(), ms.end());
        state.SetIterationTime(ms.empty() ? 0 : ms[ms.size() / 2] / 1000);
        sceneW = ws->sceneWidth();
        sceneH = ws->sceneHeight();
    }
    eng::ShutdownPlatform();
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (ms.empty()) return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["cpu_ms"] = Median(cpu);
    state.counters["scene_w"] = sceneW;
    state.counters["scene_h"] = sceneH;
    state.counters["frames"] = double(ms.size());
    state.counters["raster_threads"] = RasterThreads();
}

void BM_HeaviestCareerLevel(benchmark::State& state) {
    BM_SceneFrame(state, true, kHeaviestLevel);
}
void BM_ForestMap(benchmark::State& state) {
    BM_SceneFrame(state, false, kForestMap);
}

// Quality 0 low, 1 medium, 2 high.
BENCHMARK(BM_HeaviestCareerLevel)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ForestMap)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
