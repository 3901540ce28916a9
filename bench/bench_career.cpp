// The career levels driven by the autopilot headless, start to finish: game seconds simulated per
// wall second for each level that has a file (goal: 300 or more), and the peak resident memory of
// a whole `towline play --mode career --all` run in a child process (goal: under 80 MB).
//
// The child is the towline binary beside this one (../app/towline), or $TOWLINE_BIN.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "content/Content.h"
#include "content/autopilot/AutopilotRun.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kTimeout = 600;  // s of game time

fs::path ScratchDir() {
    std::random_device rd;
    fs::path dir = fs::temp_directory_path() / ("towline-bench-" + std::to_string(rd()));
    fs::create_directories(dir);
    return dir;
}

void BM_CareerLevel(benchmark::State& state, int level) {
    double gameSeconds = 0;
    std::string result;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = ScratchDir();
        {
            eng::EngineConfig config;
            config.dataDir = dir;
            config.contentDir = content::DefaultContentDir();
            eng::Engine engine(config);
            engine.AddSystem<eng::RenderSystem>(std::make_unique<eng::RenderSystem>());
            content::RegisterContent(engine);
            state.ResumeTiming();
            content::PlayOutcome o = content::PlayCareerLevel(engine, level, 0, kTimeout);
            state.PauseTiming();
            gameSeconds += o.time;
            result = o.result;
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
        state.ResumeTiming();
    }
    // Game seconds per wall second of the timed part (the run from the scene load to the end).
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s"] = gameSeconds / double(state.iterations());
    state.counters["won"] = result == "win" ? 1 : 0;
}

std::string TowlineBinary() {
    if (const char* env = std::getenv("TOWLINE_BIN"); env && *env) return env;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "app" / "towline").string();
}

void BM_PlayAllPeakMemory(benchmark::State& state) {
    const std::string bin = TowlineBinary();
    if (!fs::exists(bin)) {
        state.SkipWithError(("no towline binary at " + bin).c_str());
        return;
    }
    long peakKb = 0;
    for (auto _ : state) {
        char* argv[] = {const_cast<char*>(bin.c_str()), const_cast<char*>("play"),
                        const_cast<char*>("--mode"),    const_cast<char*>("career"),
                        const_cast<char*>("--all"),     nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, bin.c_str(), &quiet, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0) {
            state.SkipWithError("cannot start the towline binary");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        peakKb = std::max(peakKb, usage.ru_maxrss);  // kilobytes on Linux
    }
    state.counters["peak_rss_MB"] = double(peakKb) / 1024.0;
}

const bool registered = [] {
    for (int level = 0; level < 15; ++level) {
        const fs::path file =
            content::DefaultContentDir() / "levels" / ("level" + std::to_string(level) + ".json");
        if (!fs::exists(file)) continue;
        benchmark::RegisterBenchmark(("BM_CareerLevel/" + std::to_string(level)).c_str(), BM_CareerLevel,
                                     level)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
    }
    benchmark::RegisterBenchmark("BM_PlayAllPeakMemory", BM_PlayAllPeakMemory)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    return true;
}();

}  // namespace
