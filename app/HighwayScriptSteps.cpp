// Script steps for highway matches:
//   park traffic METRES     stops the pool's first traffic car in the player's path, METRES ahead
#include <cmath>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "app/ScriptSteps.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/match/KDX_TrafficCarController.h"
#include "game/match/KDX_TrafficPooling.h"

namespace app {

namespace {

using SR = ScriptRunner;
using Words = std::vector<std::string>;

// Within the pool's window, so the pool leaves the car where the step puts it.
constexpr double kMaxPark = 140;

}  // namespace

void RegisterHighwayScriptSteps() {
    static bool done = false;
    if (done) return;
    done = true;

    SR::RegisterStep(
        "park traffic",
        {[](const Words& w) -> std::string {
             if (w.size() != 3) return "expected: park traffic METRES";
             try {
                 std::size_t used = 0;
                 double m = std::stod(w[2], &used);
                 if (used != w[2].size() || !std::isfinite(m) || m <= 0 || m > kMaxPark)
                     return "METRES must be a number above 0 and at most 140, not '" + w[2] + "'";
             } catch (...) {
                 return "not a number: '" + w[2] + "'";
             }
             return {};
         },
         [](SR&, const SR::Step& s, std::string& why) {
             KDX_TrafficPooling* pool = KDX_TrafficPooling::Instance();
             KDX_PlayerHandler* player = eng::FindObjectOfType<KDX_PlayerHandler>();
             KDX_TrafficCarController* car =
                 pool && !pool->_trafficCars.empty() ? pool->_trafficCars.front().get() : nullptr;
             if (!car || !player) {
                 why = "no traffic pool with cars, or no player vehicle";
                 return SR::StepResult::Fail;
             }
             const glm::vec3 p = player->transform().position();
             eng::GameObject& go = car->gameObject();
             go.SetActive(true);
             go.transform().SetPositionAndRotation(
                 {p.x, go.transform().position().y, p.z + float(std::stod(s.words[2]))},
                 glm::quat(1, 0, 0, 0));
             go.SendMessage("OnReAligned");
             car->maximumSpeed = 0;  // parked until the pool recycles it
             return SR::StepResult::Done;
         }});
}

}  // namespace app
