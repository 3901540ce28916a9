/*
 * Plays one arena match on a given engine and reports how it ended. PlayArena checks the vehicle,
 * writes the choice into Prefs, loads the scene, adds the object that drives and then steps frames
 * until something ends the run. The result starts as "fail" and only a win changes it, so the
 * other exits need to set no more than a reason.
 */
#include "app/ArenaPlay.h"

#include <cstdio>

#include "content/scenes/ArenaScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/Prefs.h"
#include "game/autopilot/ArenaAutopilot.h"
#include "game/match/KDX_ArenaHandler.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/replay/ReplayDriver.h"
#include "game/replay/ReplayRecorder.h"
#include "game/shell/CoinWallet.h"
#include "game/shell/KDX_PlayerVehicles.h"
#include "game/shell/PrefKeys.h"

namespace app {

namespace {
constexpr int kArenaMode = 2;     // the menu's mode index of the arena
constexpr double kSpawnWait = 2;  // s: the match spawns the vehicle on its first frame
}  // namespace

ArenaOutcome PlayArena(eng::Engine& engine, const ArenaRun& run, const content::FrameStep& step,
                       content::Driver driver) {
    const bool replay = driver == content::Driver::Replay;
    ArenaOutcome out;
    out.result = "fail";
    // The catalogue has to exist before the arena scene is loaded; without one, the reason given
    // is the same as for an index out of range.
    const KDX_PlayerVehicles* catalogue = KDX_PlayerVehicles::Instance();
    if (!catalogue || run.vehicle < 0 || run.vehicle >= int(catalogue->vehicles.size())) {
        out.reason = "no vehicle " + std::to_string(run.vehicle) + " in the catalogue";
        return out;
    }
    if (!catalogue->vehicles[std::size_t(run.vehicle)].selectableForArena) {
        out.reason = "vehicle " + std::to_string(run.vehicle) + " is not one for the arena";
        return out;
    }
    // As the main menu leaves it when the player picks the arena, a vehicle and day or night.
    eng::Prefs::setInt(keys::kModeIndex, kArenaMode);
    eng::Prefs::setInt(keys::kSelectedVehicleIndex, run.vehicle);
    eng::Prefs::setString(keys::kSceneIndex, run.night ? content::kArenaNightScene : content::kArenaDayScene);
    // Read back from the store, so the scene loaded is the one the stored key names.
    const std::string scene = eng::Prefs::getString(keys::kSceneIndex);
    const int build = engine.BuildIndexOf(scene);
    if (build < 0) {
        out.reason = "no scene " + scene + " in the build";
        return out;
    }
    // Taken before the load, because the outcome reports a difference: 500 before and 650 after
    // gives 150.
    const int coinsBefore = CoinWallet::Balance();
    engine.LoadSceneNow(build);
    // The holder is there in a replay too, so the scene holds the same objects as when recorded.
    eng::GameObject& holder = engine.activeScene().CreateGameObject("ArenaAutopilot");
    if (!replay) {
        auto& pilot = holder.AddComponent<ArenaAutopilot>();
        pilot.deckHalfSize = content::kArenaDeckHalfSize;
        pilot.skipIntro = run.skipIntro;
    } else {
        holder.AddComponent<ReplayDriver>();  // the autopilot's publishes, where it made them
    }

    // Measured from here, so an engine that has already run for a while still gives the match its
    // full run.seconds.
    const double start = engine.time().time;
    for (;;) {
        // The counts copied on the previous frame are kept when the step function stops the run.
        if (!step(engine)) {
            out.ranOut = replay;
            out.reason = replay ? "the replay ended before the run did" : "stopped before the end";
            break;
        }
        const double elapsed = engine.time().time - start;
        // Fetched anew after each step, since the handlers and the vehicle may not be there on the
        // first frames. Until they are, the time limit below is not reached and kSpawnWait alone
        // bounds the wait.
        const KDX_ArenaHandler* arena = KDX_ArenaHandler::Instance();
        const KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
        if (!arena || !match || !match->playerVehicle()) {
            if (elapsed > kSpawnWait) {
                out.reason = "no arena match in the scene";
                break;
            }
            continue;
        }
        // Copied on each frame of the match, so the counts are current whichever break ends the
        // loop.
        out.knockedOut = arena->diedAICars;
        out.aiCars = int(arena->allAiCars.size());
        // Tested before the time limit, so a win on the very last frame still counts.
        if (arena->won()) {
            out.result = "win";
            break;
        }
        // The reason stays empty here: the run was played, only not won.
        if (!match->gameStarted || elapsed >= run.seconds) break;  // game over, or out of time
    }
    out.time = engine.time().time - start;
    out.coins = CoinWallet::Balance() - coinsBefore;
    // Finish needs the final figures, so it comes after the loop. A replay is not filed again, and
    // without a recorder replayFile stays empty.
    if (ReplayRecorder* recorder = ReplayRecorder::Instance(); recorder && !replay)
        out.replayFile = recorder->Finish(out.result, out.time, out.coins).string();
    return out;
}

std::string DescribeArena(const ArenaOutcome& o) {
    char buf[128];
    // Gives, for example, "result: win time=63.2 knocked_out=5/5".
    std::snprintf(buf, sizeof buf, "result: %s time=%.1f knocked_out=%d/%d", o.result.c_str(), o.time,
                  o.knockedOut, o.aiCars);
    return buf;
}

}  // namespace app
