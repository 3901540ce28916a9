/*
 * Plays one career level or free-roam map from start to end and reports how it went. A level file
 * gives the route, preferences are set as the menu would set them, the gameplay scene is loaded,
 * and then the caller's step function advances the engine until an end panel shows, the route is
 * done or a limit passes. The same loop serves live runs, steered by an Autopilot component, and
 * replays, where recorded input drives and the route limits do not apply. Results are read from
 * which canvases are visible.
 */
#include "content/autopilot/AutopilotRun.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/services/Prefs.h"
#include "engine/vehicle/CarController.h"
#include "game/autopilot/Autopilot.h"
#include "game/replay/ReplayDriver.h"
#include "game/replay/ReplayRecorder.h"
#include "game/shell/CoinWallet.h"
#include "game/shell/KDX_PlayerVehicles.h"
#include "game/shell/PrefKeys.h"

namespace content {

namespace {

// After the route's last leg, a level has this long to end before the run counts as lost.
constexpr double kAfterRoute = 10;
// The match spawns the truck on its first frame; without one by now there will be none.
constexpr double kSpawnWait = 2;

// Tests the whole parent chain, so a panel under a hidden parent counts as not showing, as does a
// missing one.
bool Showing(eng::Engine& engine, const char* name) {
    eng::GameObject* go = engine.FindByName(name);
    return go && go->activeInHierarchy();
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", s);
    return buf;
}

// What Run needs to know about one level or map. An empty level means the file gave nothing to
// play, and unreadable then tells a broken file from an absent one.
struct RunSpec {
    bool career = true;
    int index = 0;
    std::optional<CareerLevel> level;
    std::string frameName;
    std::string unreadable;  // why the file could not be read, when it is there but broken
};

std::filesystem::path LevelFile(int level) {
    return "levels/level" + std::to_string(level) + ".json";
}
std::filesystem::path MapFile(int map) {
    return "freeroam/map" + std::to_string(map) + ".json";
}

// The result starts as "fail", so each early return and each break only has to add a reason; only
// a win or a finished free-roam route changes it. The checks before the loop return without
// touching the recorder, while every exit from the loop reaches the totals at the end.
PlayOutcome Run(eng::Engine& engine, const RunSpec& spec, int vehicle, double timeout, const FrameStep& step,
                Driver driver) {
    const bool replay = driver == Driver::Replay;
    PlayOutcome out;
    out.result = "fail";
    // Taken before the scene loads, so the reported coins are the change over the run: a balance
    // going from 500 to 650 gives 150.
    const int coinsBefore = CoinWallet::Balance();
    if (!spec.level) {
        out.reason = !spec.unreadable.empty() ? spec.unreadable
                     : spec.career            ? "no level file"
                                              : "no map file";
        return out;
    }
    out.title = spec.level->title;
    out.parTime = spec.level->parTime;
    // The route is checked before any preference is written or scene loaded, so a bad file leaves
    // both alone.
    if (std::string why = Autopilot::CheckRoute(spec.level->route); !why.empty()) {
        out.reason = "bad route: " + why;
        return out;
    }
    if (spec.level->route.empty()) {
        out.reason = "the file has no route";
        return out;
    }

    // As the main menu leaves it when the player taps Play.
    eng::Prefs::setInt(keys::kModeIndex, 1);
    // 1 selects career and 0 free roam; the index goes under a different key for each.
    eng::Prefs::setInt(keys::kModeSelection, spec.career ? 1 : 0);
    if (spec.career)
        eng::Prefs::setInt(keys::kLevelIndex, spec.index);
    else
        eng::Prefs::setInt(keys::kFreeModes, spec.index);
    eng::Prefs::setInt(keys::kSelectedVehicleIndex, vehicle);
    eng::Prefs::setString(keys::kSceneIndex, keys::kDefaultGameplayScene);
    const std::string scene = eng::Prefs::getString(keys::kSceneIndex);

    const int build = engine.BuildIndexOf(scene);
    if (build < 0) {
        out.reason = "no scene " + scene + " in the build";
        return out;
    }
    engine.LoadSceneNow(build);
    const KDX_PlayerVehicles* catalogue = KDX_PlayerVehicles::Instance();
    if (!catalogue || vehicle < 0 || vehicle >= int(catalogue->vehicles.size())) {
        out.reason = "no vehicle " + std::to_string(vehicle) + " in the catalogue";
        return out;
    }

    // The holder is there in a replay too, so the scene holds the same objects as when recorded.
    eng::GameObject& holder = engine.activeScene().CreateGameObject("Autopilot");
    // Stays empty in a replay, so p is null there and the code below must test it before use.
    eng::Ref<Autopilot> pilotRef;
    if (!replay) {
        Autopilot& pilot = holder.AddComponent<Autopilot>();
        pilot.route = spec.level->route;
        pilot.frameName = spec.frameName;
        pilotRef = pilot;
    } else {
        holder.AddComponent<ReplayDriver>();  // the autopilot's publishes, where it made them
    }

    // Engine time, not wall time, so the limits below mean the same at any frame rate or running
    // speed.
    const double start = engine.time().time;
    double routeDoneAt = -1;
    for (;;) {
        // The step runs before the checks, so they see the state the frame has just produced.
        if (!step(engine)) {
            out.ranOut = replay;
            out.reason = replay ? "the replay ended before the run did" : "stopped before the end";
            break;
        }
        const double elapsed = engine.time().time - start;
        Autopilot* p = pilotRef.get();
        if (spec.career) {
            // In career only the panels decide: finishing the route is not a win by itself.
            const std::string ended = LevelOutcome(engine);
            if (!ended.empty()) {
                out.result = ended;
                if (ended == "fail")
                    out.reason = "the level failed" + (p ? ": " + p->Describe() : std::string());
                break;
            }
        } else if (p && p->finished()) {
            // Free roam counts the finished route as success. A replay has no pilot, so it cannot
            // end here; it goes on until the game-over panel or the end of its input.
            out.result = "done";
            break;
        } else if (Showing(engine, "gameoverCanvas")) {
            out.reason = "the run ended in the game-over panel" + (p ? ": " + p->Describe() : std::string());
            break;
        }
        if (replay) continue;  // the replay's input ends the run, not a route
        if (!p) {
            out.reason = "the autopilot was removed";
            break;
        }
        if (elapsed > kSpawnWait && !Autopilot::PlayerVehicleShowing()) {
            out.reason = "no player truck in the scene";
            break;
        }
        if (p->finished()) {
            // Remembers the first frame on which the route was done. If that was at 42 s, the run
            // is lost on the first frame past 52 s without a result.
            if (routeDoneAt < 0) routeDoneAt = elapsed;
            if (elapsed - routeDoneAt > kAfterRoute) {
                out.reason = "the route ended without reaching the goal: " + p->Describe();
                break;
            }
        }
        if (elapsed > timeout) {
            out.reason = "no end within " + Seconds(timeout) + " s: " + p->Describe();
            break;
        }
    }
    out.time = engine.time().time - start;
    out.coins = CoinWallet::Balance() - coinsBefore;
    // Only a live run closes a recording; a replay must not save itself as a new one.
    if (ReplayRecorder* recorder = ReplayRecorder::Instance(); recorder && !replay)
        out.replayFile = recorder->Finish(out.result, out.time, out.coins).string();
    return out;
}

}  // namespace

// Each call advances one frame of fixed length and returns false once a quit has been requested,
// which ends the loop in Run.
FrameStep HeadlessFrames(double frameSeconds) {
    return [frameSeconds](eng::Engine& engine) {
        engine.Frame(frameSeconds);
        return !engine.quitRequested();
    };
}

// The win panel is tested first, so it takes precedence if a fail panel shows too. An empty string
// means the level is still running.
std::string LevelOutcome(eng::Engine& engine) {
    if (Showing(engine, "gamewinCanvas")) return "win";
    if (Showing(engine, "gameoverCanvas") || Showing(engine, "levelfail")) return "fail";
    return {};
}

PlayOutcome PlayCareerLevel(eng::Engine& engine, int level, int vehicle, double timeout,
                            const FrameStep& step, Driver driver) {
    RunSpec spec{true, level, {}, "CareerLevel:" + std::to_string(level), {}};
    // The reader fills unreadable through the pointer, and Run reports that text in place of "no
    // level file".
    spec.level = ReadLevelFile(LevelFile(level), level, &spec.unreadable);
    return Run(engine, spec, vehicle, timeout, step, driver);
}

PlayOutcome PlayFreeRoamMap(eng::Engine& engine, int map, int vehicle, double timeout, const FrameStep& step,
                            Driver driver) {
    RunSpec spec{false, map, {}, {}, {}};
    spec.level = ReadLevelFile(MapFile(map), map, &spec.unreadable);
    return Run(engine, spec, vehicle, timeout, step, driver);
}

}  // namespace content
