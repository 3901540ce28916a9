// A match headless, as a player drives it: the gameplay scene of the finale (career level 14:
// traffic, a trailer, logs, a loose crate, beacons) with the pickup truck on the autopilot, the HUD
// loop, the chase camera and the physics steps all in. Reports the median frame time and the
// physics steps the timed frames ran.
//
// The benchmark fails when the play it measures stops: a level won, failed or frozen (time scale
// 0) before the last timed frame would leave it timing a still screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/autopilot/AutopilotRun.h"
#include "content/scenes/CareerLevels.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Prefs.h"
#include "game/autopilot/Autopilot.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/shell/PrefKeys.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kLevel = 14;          // the longest level: its win comes after 75 s of game time
constexpr int kWarmUpFrames = 180;  // the truck started and rolling
constexpr int kTimedFrames = 3000;  // 60 s of game time at the game's time scale of 1.2
constexpr int kPickup = 0;

void BM_GameplayFrameDriving(benchmark::State& state) {
    eng::EngineConfig config;
    config.contentDir = content::DefaultContentDir();
    eng::Engine engine(config);
    engine.AddSystem<eng::RenderSystem>(
        std::make_unique<eng::RenderSystem>());  // the null back end, as headless
    content::RegisterContent(engine);
    const std::optional<content::CareerLevel> level =
        content::ReadLevelFile("levels/level" + std::to_string(kLevel) + ".json", kLevel);
    if (!level) {
        state.SkipWithError("no level file for the match");
        return;
    }
    // As the main menu leaves it when the player taps Play.
    eng::Prefs::setInt(keys::kModeIndex, 1);
    eng::Prefs::setInt(keys::kModeSelection, 1);
    eng::Prefs::setInt(keys::kLevelIndex, kLevel);
    eng::Prefs::setInt(keys::kSelectedVehicleIndex, kPickup);
    engine.LoadSceneNow(engine.BuildIndexOf(keys::kDefaultGameplayScene));
    Autopilot& pilot = engine.activeScene().CreateGameObject("Autopilot").AddComponent<Autopilot>();
    pilot.route = level->route;
    pilot.frameName = "CareerLevel:" + std::to_string(kLevel);
    engine.RunFrames(kWarmUpFrames, kFrame);

    const auto playing = [&] { return content::LevelOutcome(engine).empty() && eng::Time::timeScale() > 0; };
    if (!playing()) {
        state.SkipWithError("the match ended during the warm-up");
        return;
    }
    const eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(engine);
    const std::uint64_t stepsBefore = physics.stepCount();
    std::vector<double> frames;
    frames.reserve(kTimedFrames);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(kFrame);
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (!playing()) {
            const std::string ended = content::LevelOutcome(engine);
            state.SkipWithError(("the match stopped after " + std::to_string(frames.size()) +
                                 " timed frames (" + (ended.empty() ? "frozen" : ended) + ")")
                                    .c_str());
            break;
        }
    }
    if (frames.empty()) return;
    std::nth_element(frames.begin(), frames.begin() + std::ptrdiff_t(frames.size() / 2), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["physics_steps"] = double(physics.stepCount() - stepsBefore);
    auto* player = engine.FindObjectOfType<KDX_PlayerHandler>();
    state.counters["kmh"] = player ? player->speed : -1;
}
BENCHMARK(BM_GameplayFrameDriving)->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
