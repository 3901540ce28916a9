/*
 * Plays one highway run from a menu-style choice to an outcome, and can print what the run passes
 * on the way. The vehicle is checked first, then the choice goes into the prefs, the scene is
 * loaded, and a pilot object is added to the scene that is now active. After that a loop calls the
 * caller's frame step and reads the match objects once after each frame, until the match ends, the
 * time is up or the step stops. The pickup counter and the trace read the scene without changing
 * it, so tracing a run does not alter how it is driven.
 */
#include "app/HighwayPlay.h"

#include <cstdio>
#include <vector>

#include "content/scenes/HighwayScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Prefs.h"
#include "game/autopilot/HighwayAutopilot.h"
#include "game/match/KDX_CoinsPooling.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/match/KDX_TrafficCarController.h"
#include "game/match/KDX_TrafficPooling.h"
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
    // Adds to the caller's totals by comparing each pool slot with its state at the previous call.
    // It has to run every frame: a pickup hidden and shown again between two calls would go
    // uncounted.
    void Watch(int& coins, int& batteries) {
        const KDX_CoinsPooling* pool = KDX_CoinsPooling::Instance();
        if (!pool) return;
        // A new or resized pool starts with every slot marked as hidden, so the first look only
        // records what is showing and counts nothing.
        if (shown_.size() != pool->pooledObjects.size()) shown_.assign(pool->pooledObjects.size(), false);
        for (std::size_t i = 0; i < pool->pooledObjects.size(); ++i) {
            const eng::GameObject* p = pool->pooledObjects[i].get();
            const bool shown = p && p->activeSelf();
            // Only the change from shown to hidden counts. A pickup that stays hidden for 30
            // frames adds 1, because the slot is already false on the second of them.
            if (shown_[i] && !shown && p) (p->CompareTag("Battery") ? batteries : coins) += 1;
            shown_[i] = shown;
        }
    }

private:
    std::vector<bool> shown_;
};

constexpr float kTraceBehind = 15, kTraceAhead = 80;  // m of traffic around the truck a trace shows

// One trace line: the truck, its battery and score, the line the autopilot steers for, and each
// visible traffic car near it (x, metres ahead, m/s, and "!" once it has crashed).
void Trace(std::FILE* out, double t, const KDX_PlayerHandler& player, const HighwayAutopilot* bot,
           const char* what) {
    const glm::vec3 p = player.transform().position();
    const glm::vec3 v = player.rigid.get() ? player.rigid.get()->velocity() : glm::vec3(0.0f);
    // Only the truck's forward speed is printed, in km/h: 25 m/s shows as v=90. The traffic speeds
    // further along the line stay in m/s. Without an autopilot, as in a replay, aim prints as 0.00
    // and is no steering line.
    std::fprintf(out,
                 "%s t=%.1f z=%.0f x=%.2f v=%.0f energy=%.0f nm=%d combo=%d score=%d aim=%.2f roll=%.0f |",
                 what, t, p.z, p.x, v.z * 3.6f, player.totalEnergy, player.nearMisses, player.combo,
                 player.totalCoins, bot ? bot->targetX() : 0.0f, player.transform().eulerAngles().z);
    if (const KDX_TrafficPooling* pool = KDX_TrafficPooling::Instance())
        for (const auto& ref : pool->_trafficCars) {
            const KDX_TrafficCarController* c = ref.get();
            if (!c || !c->gameObject().activeInHierarchy()) continue;
            const glm::vec3 q = c->transform().position();
            // With the truck at z=500 this keeps cars from z=485 to z=580, both ends included.
            if (q.z - p.z < -kTraceBehind || q.z - p.z > kTraceAhead) continue;
            const float speed = c->rigid.get() ? c->rigid.get()->velocity().z : 0.0f;
            std::fprintf(out, " %s@%.1f,%+.0f,%.0f%s", c->gameObject().name().c_str(), q.x, q.z - p.z, speed,
                         c->immobilized ? "!" : "");
        }
    // Batteries within reach ahead: what a run that goes flat passed by.
    if (const KDX_CoinsPooling* coins = KDX_CoinsPooling::Instance())
        for (const auto& ref : coins->pooledObjects) {
            const eng::GameObject* b = ref.get();
            if (!b || !b->activeSelf() || !b->CompareTag("Battery")) continue;
            const glm::vec3 q = b->transform().position();
            if (q.z - p.z < -kTraceBehind || q.z - p.z > kTraceAhead) continue;
            std::fprintf(out, " battery@%.1f,%+.0f", q.x, q.z - p.z);
        }
    std::fprintf(out, "\n");
}

}  // namespace

// A run refused before the loop returns with the reason filled in while the result still reads
// "crashed", so look at the reason before trusting the result.
HighwayOutcome PlayHighway(eng::Engine& engine, bool night, int vehicle, double seconds,
                           const content::FrameStep& step, std::FILE* trace, content::Driver driver) {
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
    // Stays empty in a replay, which is why each trace call passes a pointer that may be null.
    eng::Ref<HighwayAutopilot> botRef;
    if (!replay)
        botRef = &pilot.AddComponent<HighwayAutopilot>();
    else
        pilot.AddComponent<ReplayDriver>();  // the autopilot's publishes, where it made them
    double nextTrace = 0;
    int nearMissesSeen = 0, batteriesSeen = 0;

    PickupCounter pickups;
    // The engine's clock may already have run before this scene, so all times of the run are
    // measured from here.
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
        // Until the vehicle exists nothing below can be read, so the loop just takes further
        // frames. Past 2 s it gives up, and it ends the same way if the vehicle disappears later
        // in the run.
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
        if (trace) {
            if (elapsed >= nextTrace) {
                Trace(trace, elapsed, *player, botRef.get(), "at");
                // Steps from the planned time, not from the frame's time, so the lines do not
                // drift: after a frame at 1.02 s the next line is due at 2 s.
                nextTrace += 1;
            }
            // Events get a line of their own between the regular ones. When a battery and a near
            // miss fall in the same frame, the one line is labelled "battery".
            if (out.nearMisses != nearMissesSeen || out.batteries != batteriesSeen)
                Trace(trace, elapsed, *player, botRef.get(),
                      out.batteries != batteriesSeen ? "battery" : "nearmiss");
            nearMissesSeen = out.nearMisses;
            batteriesSeen = out.batteries;
        }
        // Tested before the time limit, so a match that ends on the very frame the time runs out
        // is reported as crashed or flat, not as survived.
        if (match && !match->gameStarted) {
            out.result = player->totalEnergy <= 0 ? "battery" : "crashed";
            if (trace) Trace(trace, elapsed, *player, botRef.get(), "end");
            break;
        }
        if (elapsed >= seconds) {
            out.result = "survived";
            break;
        }
    }
    out.time = engine.time().time - start;
    // Every way out of the loop comes through here, so stopped runs are filed too. A replay is not
    // recorded again.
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
