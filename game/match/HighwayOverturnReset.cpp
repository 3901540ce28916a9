/*
 * Puts the player's overturned truck back on its wheels in the nearest free traffic lane. Update
 * hooks the car's overturn callback once for each new player car, and the callback calls Reset
 * unless the match is not running. Reset gathers the lane positions, leaves out those blocked by
 * traffic near the truck, and moves the truck sideways to the closest one left.
 */
#include "game/match/HighwayOverturnReset.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_TrafficCarController.h"
#include "game/match/KDX_TrafficPooling.h"

void HighwayOverturnReset::Update() {
    eng::CarController* car = eng::CarController::PlayerCar();
    if (!car || car == watched_.get()) return;
    watched_ = car;
    // The callback is stored in the car and may outlive this component, so it holds a Ref that can
    // be checked rather than a bare this.
    eng::Ref<HighwayOverturnReset> self = this;
    car->onOverturned = [self](eng::CarController& c) {
        HighwayOverturnReset* reset = self.get();
        if (!reset) return;
        const KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
        if (match && !match->gameStarted) return;  // the game-over panel shows the truck as it lies
        reset->Reset(c);
    };
}

bool HighwayOverturnReset::Reset(eng::CarController& car) {
    eng::Transform& t = car.transform();
    const glm::vec3 at = t.position();
    const KDX_TrafficPooling* pool = KDX_TrafficPooling::Instance();
    std::vector<float> lanes;
    if (pool)
        for (const auto& line : pool->lines)
            if (const eng::Transform* l = line.get()) lanes.push_back(l->position().x);
    if (lanes.empty()) lanes.push_back(at.x);  // no lanes known: upright where it lies

    // A lane is covered when an active traffic car is too close both across and along the road.
    // The car's half extents widen both limits; without a body collider its position alone counts.
    auto covered = [&](float x) {
        if (!pool) return false;
        for (const auto& ref : pool->_trafficCars) {
            const KDX_TrafficCarController* c = ref.get();
            if (!c || !c->gameObject().activeInHierarchy()) continue;
            const eng::BoxCollider* body = c->bodyCollider.get();
            const glm::vec3 p = body ? body->bounds().center : c->transform().position();
            const float half = body ? body->bounds().extents.z : 0.0f;
            if (std::abs(p.x - x) < kClearAcross + (body ? body->bounds().extents.x : 0.0f) &&
                std::abs(p.z - at.z) < kClearAlong + half)
                return true;
        }
        return false;
    };
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const float d = std::abs(lanes[i] - at.x);
        // With lanes at -3, 0 and 3 and the truck at x = 1, lane 0 is nearest; if it is covered,
        // the lane at 3 wins with distance 2.
        if (d < bestDistance && !covered(lanes[i])) {
            best = int(i);
            bestDistance = d;
        }
    }
    // With every lane blocked the truck stays as it lies, and resets does not go up.
    if (best < 0) return false;
    t.SetPositionAndRotation({lanes[std::size_t(best)], at.y + kLift, at.z}, glm::quat(1, 0, 0, 0));
    if (eng::Rigidbody* rb = car.rigid.get()) {
        // Without this the truck would carry its tumbling on into the new pose.
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
    }
    ++resets;
    eng::Log::info("Overturned truck put back on lane " + std::to_string(best));
    return true;
}
