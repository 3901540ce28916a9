// An arena match headless: the shipped arena scene with eight AI trucks (its five templates and
// three of them again) chasing the player's pickup, all on the vehicle kit's cars with the kit's
// AI driver, the intro skipped. The AI trucks are kept in the match (no way out counts) so that
// all nine vehicles drive for the whole measurement. Reported:
// - BM_ArenaMatch: game seconds simulated per wall second of whole headless frames (1/60 s of
//   frame clock at the game's time scale, one fixed step each; goal: 300 or more);
// - BM_ArenaPhysicsStep: the median wall time of one fixed step: every car's FixedUpdate (the
//   kit's cars and the arena's watch) and the physics step with its contact dispatch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <vector>

#include "content/Content.h"
#include "content/prefabs/ArenaPrefabs.h"
#include "content/scenes/ArenaScenes.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/vehicle/CarController.h"
#include "game/match/ArenaOpponent.h"
#include "game/match/KDX_ArenaHandler.h"

namespace {

constexpr int kAiCars = 8;
constexpr double kFrame = 1.0 / 60.0;  // s of frame clock
constexpr double kFixedStep = 0.02;    // s
constexpr int kWarmUpFrames = 120;     // the AI trucks on their way in

double Median(std::vector<double>& v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct ArenaMatch {
    std::unique_ptr<eng::Engine> engine;
    std::vector<eng::CarController*> cars;
    std::vector<ArenaOpponent*> watches;

    ArenaMatch() {
        eng::EngineConfig config;
        config.contentDir = content::DefaultContentDir();
        engine = std::make_unique<eng::Engine>(config);
        engine->AddSystem<eng::RenderSystem>(std::make_unique<eng::RenderSystem>());
        content::RegisterContent(*engine);
        engine->AddSceneToBuild("ArenaBench", [](eng::Scene& s) {
            content::BuildArenaScene(s);
            // Eight AI trucks: the five templates, then the first three again.
            KDX_ArenaHandler* arena = nullptr;
            for (auto& go : s.objects())
                if (auto* a = go->GetComponent<KDX_ArenaHandler>()) arena = a;
            if (!arena) return;
            for (std::size_t i = 0; arena->aiCars.size() < std::size_t(kAiCars); ++i)
                arena->aiCars.push_back(arena->aiCars[i]);
        });
        engine->LoadSceneNow(engine->BuildIndexOf("ArenaBench"));
        engine->RunFrames(1, kFrame);
        KDX_ArenaHandler* arena = KDX_ArenaHandler::Instance();
        if (!arena) return;
        arena->SkipIntro();
        for (const auto& ref : arena->allAiCars)
            if (eng::GameObject* car = ref.get()) {
                if (auto* w = car->GetComponent<ArenaOpponent>()) {
                    w->fallDepth = std::numeric_limits<float>::max();
                    w->overturnedSeconds = std::numeric_limits<float>::max();
                    w->hitsToWreck = std::numeric_limits<int>::max();
                    watches.push_back(w);
                }
            }
        for (eng::CarController* c : eng::FindObjectsOfType<eng::CarController>()) cars.push_back(c);
        engine->RunFrames(kWarmUpFrames, kFrame);
    }

    void Step() {
        for (eng::CarController* c : cars) c->FixedUpdate();
        for (ArenaOpponent* w : watches) w->FixedUpdate();
        eng::PhysicsWorld::Of(*engine).Step(kFixedStep);
    }
};

void BM_ArenaMatch(benchmark::State& state) {
    ArenaMatch m;
    if (m.cars.size() != std::size_t(kAiCars + 1)) {
        state.SkipWithError("the arena did not spawn eight AI trucks and the player");
        return;
    }
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        const double before = m.engine->time().time;
        auto t0 = std::chrono::steady_clock::now();
        m.engine->Frame(kFrame);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        wallSeconds += s;
        gameSeconds += m.engine->time().time - before;
    }
    state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["vehicles"] = double(m.cars.size());
}

void BM_ArenaPhysicsStep(benchmark::State& state) {
    ArenaMatch m;
    if (m.cars.size() != std::size_t(kAiCars + 1)) {
        state.SkipWithError("the arena did not spawn eight AI trucks and the player");
        return;
    }
    std::vector<double> samples;
    samples.reserve(1 << 14);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        m.Step();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        samples.push_back(s);
        state.SetIterationTime(s);
    }
    state.counters["median_us"] = Median(samples) * 1e6;
}

BENCHMARK(BM_ArenaMatch)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_ArenaPhysicsStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
