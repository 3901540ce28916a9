/*
 * Each physics step finds which of the car's wheels touch ground in a water zone, raises an event
 * for a wheel that has just gone in, and slows the body by the share of wheels that are wet. wet_
 * is rebuilt every step, while wasWet_ carries each wheel's state over to the next.
 */
#include "game/match/WheelsInWater.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/vehicle/CarController.h"
#include "game/levels/WaterZone.h"

void WheelsInWater::Start() {
    if (!car) car = GetComponent<eng::CarController>();
    if (!body) body = GetComponent<eng::Rigidbody>();
}

void WheelsInWater::FixedUpdate() {
    wet_.clear();
    eng::CarController* c = car.get();
    if (!c) return;
    // New entries start dry, so a wheel already in water on the first step raises the event.
    wasWet_.resize(c->wheels.size(), false);
    eng::Rigidbody* rb = body.get();
    const glm::vec3 velocity = rb ? rb->velocity() : glm::vec3(0);
    const float speed = glm::length(velocity);
    for (std::size_t i = 0; i < c->wheels.size(); ++i) {
        eng::WheelHit hit;
        eng::WheelCollider* wc = c->wheels[i].collider.get();
        const bool wet = wc && wc->GetGroundHit(hit) && WaterZone::At(hit.point) != nullptr;
        if (wet) {
            wet_.push_back(hit.point);
            if (!wasWet_[i]) onWheelEntersWater.Raise(hit.point, speed);
        }
        wasWet_[i] = wet;
    }
    // A car without wheels also ends here, which keeps the division below from dividing by zero.
    if (!rb || wet_.empty() || rb->isKinematic) return;
    // The drag works along the ground only: water slows the truck, it does not hold it down.
    const float share = float(wet_.size()) / float(c->wheels.size());
    const glm::vec3 ground{velocity.x, 0, velocity.z};
    // Two wet wheels of four give half the full drag.
    rb->AddForce(-ground * (rb->mass * kWaterDrag * share));
}
