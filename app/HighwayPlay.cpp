#include "app/HighwayPlay.h"

#include <cstdio>
#include <vector>

#include "content/scenes/HighwayScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/Prefs.h"
#include "game/autopilot/HighwayAutopilot.h"
#include "game/match/KDX_CoinsPooling.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/replay/ReplayDriver.h"
#include "game/replay/ReplayRecorder.h"
#include "game/shell/KDX_PlayerVehicles.h"
#include "game/shell/PrefKeys.h"

namespace app {

namespace {

constexpr int kHighwayMode = 1;   // the menu's mode index of the highway
constexpr double kSpawnWait = 2;  // s: the match spawns the vehicle on its first frame

// Counts the pool's pickups that the player takes: only the player's rules hide a pooled pickup
// (the pool shows it again when it moves it ahead).
class PickupCounter {
public:
    void Watch(int& coins, int& batteries) {
        const KDX_CoinsPooling* pool = KDX_CoinsPooling::Instance();
        if (!pool) return;
        if (shown_.size() != pool->pooledObjects.size()) shown_.assign(pool->pooledObjects.size(), false);
        for (std::size_t i = 0; i < pool->pooledObjects.size(); ++i) {
            const eng::GameObject* p = pool->pooledObjects[i].get();
            const bool shown = p && p->activeSelf();
            if (shown_[i] && !shown && p) (p->CompareTag("Battery") ? batteries : coins) += 1;
            shown_[i] = shown;
        }
    }

private:
    std::vector<bool> shown_;
};

}  // namespace

HighwayOutcome PlayHighway(eng::Engine& engine, bool night, int vehicle, double seconds,
                           const content::FrameStep& step, content::Driver driver) {
    const bool replay = driver == content::Driver::Replay;
    HighwayOutcome out;
    out.result = "crashed";
    const KDX_PlayerVehicles* catalogue = KDX_PlayerVehicles::Instance();
    if (!catalogue || vehicle < 0 || vehicle >= int(catalogue->vehicles.size())) {
        out.reason = "no vehicle " + std::to_string(vehicle) + " in the catalogue";
        return out;
    }
    if (!catalogue->vehicles[std::size_t(vehicle)].selectableForHighway) {
        out.reason = "vehicle " + std::to_string(vehicle) + " is not one for the highway";
        return out;
    }
    // As the main menu leaves it when the player picks the highway, a vehicle and day or night.
    eng::Prefs::setInt(keys::kModeIndex, kHighwayMode);
    eng::Prefs::setInt(keys::kSelectedVehicleIndex, vehicle);
    eng::Prefs::setString(keys::kSceneIndex, night ? content::kHighwayNightScene : content::kHighwayDayScene);
    const std::string scene = eng::Prefs::getString(keys::kSceneIndex);
    const int build = engine.BuildIndexOf(scene);
    if (build < 0) {
        out.reason = "no scene " + scene + " in the build";
        return out;
    }
    engine.LoadSceneNow(build);
    // The holder is there in a replay too, so the scene holds the same objects as when recorded.
    eng::GameObject& pilot = engine.activeScene().CreateGameObject("HighwayAutopilot");
    if (!replay)
        pilot.AddComponent<HighwayAutopilot>();
    else
        pilot.AddComponent<ReplayDriver>();  // the autopilot's publishes, where it made them

    PickupCounter pickups;
    const double start = engine.time().time;
    float startZ = 0;
    bool spawned = false;
    for (;;) {
        if (!step(engine)) {
            out.ranOut = replay;
            out.reason = replay ? "the replay ended before the run did" : "stopped before the end";
            break;
        }
        const double elapsed = engine.time().time - start;
        KDX_PlayerHandler* player = eng::FindObjectOfType<KDX_PlayerHandler>();
        KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
        if (player && !spawned) {
            spawned = true;
            startZ = player->transform().position().z;
        }
        if (!player) {
            if (elapsed > kSpawnWait) {
                out.reason = "no player vehicle in the scene";
                break;
            }
            continue;
        }
        pickups.Watch(out.coins, out.batteries);
        out.distance = player->transform().position().z - startZ;
        out.score = player->totalCoins;
        out.nearMisses = player->nearMisses;
        if (match && !match->gameStarted) {
            out.result = player->totalEnergy <= 0 ? "battery" : "crashed";
            break;
        }
        if (elapsed >= seconds) {
            out.result = "survived";
            break;
        }
    }
    out.time = engine.time().time - start;
    if (ReplayRecorder* recorder = ReplayRecorder::Instance(); recorder && !replay)
        out.replayFile = recorder->Finish(out.result, out.time, out.coins).string();
    return out;
}

std::string DescribeHighway(const HighwayOutcome& o) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "result: %s time=%.1f distance=%.0f score=%d nearmisses=%d coins=%d batteries=%d",
                  o.result.c_str(), o.time, o.distance, o.score, o.nearMisses, o.coins, o.batteries);
    return buf;
}

}  // namespace app
