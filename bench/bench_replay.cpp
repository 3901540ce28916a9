// Replays: what recording costs a headless frame of a career level (goal: under 1% of the
// frame), and the size of the replay file of a two-minute highway run (goal: under 100 KB).
//
// BM_CareerFrame is a frame of level 0 with the autopilot driving and the recorder listening
// (its counter "recording" says it was);
// BM_RecordFrame is the recorder's own work for one frame of that level's input (the change of
// the input taken at the frame's input step and at the autopilot's publish, the truck's pose):
// the share is the second over the first. Run both in one process, interleaved
// (--benchmark_enable_random_interleaving=true), so that both see the same load on the machine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "app/GameApp.h"
#include "app/HighwayPlay.h"
#include "content/autopilot/AutopilotRun.h"
#include "content/scenes/CareerLevels.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/vehicle/CarController.h"
#include "game/autopilot/Autopilot.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayRecorder.h"

namespace {

namespace fs = std::filesystem;

fs::path ScratchDir() {
    std::random_device rd;
    fs::path dir = fs::temp_directory_path() / ("towline-bench-replay-" + std::to_string(rd()));
    fs::create_directories(dir);
    return dir;
}

// Level 0 as the menu leaves it, loaded with the autopilot on it and the recorder listening, a
// few seconds in (the truck started and driving).
struct Level0 {
    fs::path dir = ScratchDir();
    std::unique_ptr<eng::Engine> engine;
    static constexpr int kWarmUp = 240;  // frames: the start button pressed, the truck rolling
    Level0() {
        app::WorldOptions world;
        world.dataDir = dir.string();
        engine = app::CreateGameEngine(world);
        engine->AddSystem<eng::RenderSystem>(std::make_unique<eng::RenderSystem>());
        // A harness run for a frame stores the menu's choice; the level is then loaded afresh
        // with the autopilot, so its recorder is still recording.
        content::PlayCareerLevel(*engine, 0, 0, 600, [](eng::Engine&) { return false; });
        engine->LoadSceneNow(engine->activeScene().buildIndex());
        Autopilot& pilot = engine->activeScene().CreateGameObject("Autopilot").AddComponent<Autopilot>();
        pilot.route = content::FindCareerLevel(0).value().route;
        pilot.frameName = "CareerLevel:0";
        for (int i = 0; i < kWarmUp; ++i) engine->Frame(content::kPlayFrame);
    }
    ~Level0() {
        engine.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Frames of the level being driven; the level starts again every kFramesPerRun frames, before
// the truck reaches the goal.
constexpr int kFramesPerRun = 900;

void BM_CareerFrame(benchmark::State& state) {
    std::unique_ptr<Level0> level = std::make_unique<Level0>();
    int frames = 0;
    for (auto _ : state) {
        if (++frames % kFramesPerRun == 0) {
            state.PauseTiming();
            level.reset();  // one engine at a time
            level = std::make_unique<Level0>();
            state.ResumeTiming();
        }
        level->engine->Frame(content::kPlayFrame);
    }
    const ReplayRecorder* recorder = level->engine->FindObjectOfType<ReplayRecorder>();
    const eng::CarController* car = level->engine->FindObjectOfType<eng::CarController>();
    state.counters["truck_kmh"] = car ? std::fabs(car->speed()) : -1;  // it is driving, not waiting
    state.counters["recording"] = recorder && recorder->recording() && !recorder->finished();
}
BENCHMARK(BM_CareerFrame)->Unit(benchmark::kMicrosecond)->Iterations(4 * kFramesPerRun);

void BM_RecordFrame(benchmark::State& state) {
    Level0 level;
    eng::Engine& e = *level.engine;
    // The level's recorder, fed the engine's input as the frame's input step gives it and as the
    // autopilot publishes it, alternating between two real frames' input so every frame is a
    // change.
    eng::InputFrame a = e.input().frame();
    e.Frame(content::kPlayFrame);
    eng::InputFrame b = e.input().frame();
    ReplayRecorder& recorder = eng::Deref(e.FindObjectOfType<ReplayRecorder>());
    if (!recorder.recording() || recorder.finished()) state.SkipWithError("the recorder is not recording");
    long n = 0;
    for (auto _ : state) {
        const eng::InputFrame& f = (n++ & 1) ? a : b;
        recorder.OnInputFrame(f);
        recorder.OnInputPublished(f, {});
    }
    state.counters["frames"] = double(recorder.framesRecorded());
}
// Two minutes of frames on a fresh recorder, as in a real run (a recorder taking millions of
// frames would measure the growth of its buffers, which no run has).
constexpr int kTwoMinutesOfFrames = 120 * 60;
BENCHMARK(BM_RecordFrame)->Unit(benchmark::kMicrosecond)->Iterations(kTwoMinutesOfFrames)->Repetitions(20);

// A two-minute highway run by the autopilot, and the bytes of its replay file.
void BM_TwoMinuteHighwayFile(benchmark::State& state) {
    double bytes = 0, seconds = 0;
    for (auto _ : state) {
        const fs::path dir = ScratchDir();
        {
            app::WorldOptions world;
            world.dataDir = dir.string();
            std::unique_ptr<eng::Engine> engine = app::CreateGameEngine(world);
            engine->AddSystem<eng::RenderSystem>(std::make_unique<eng::RenderSystem>());
            app::HighwayOutcome o = app::PlayHighway(*engine, false, 0, 120);
            seconds = o.time;
            std::error_code ec;
            bytes = o.replayFile.empty() ? -1 : double(fs::file_size(o.replayFile, ec));
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    state.counters["file_bytes"] = bytes;
    state.counters["run_seconds"] = seconds;
}
BENCHMARK(BM_TwoMinuteHighwayFile)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
