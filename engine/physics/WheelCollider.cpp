/*
 * Ties the wheel component to its record in the physics world and reads results back from it.
 * Enabling adds the record and disabling removes it. In between, the getters report the record's
 * state, and without one they fall back to ungrounded, zero spin and no body.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/WorldImpl.h"

namespace eng {

using namespace physics_detail;

WheelCollider::WheelCollider() = default;

WheelCollider::~WheelCollider() {
    // Still set only if OnDisable has not run; with no engine or world left, there is nothing to
    // remove from.
    if (rec_)
        if (auto* e = Engine::TryCurrent())
            if (auto* w = PhysicsWorld::Find(*e)) w->impl().RemoveWheel(rec_);
}

void WheelCollider::OnEnable() {
    if (!rec_) rec_ = PhysicsWorld::Of(Engine::Current()).impl().AddWheel(*this);
}

void WheelCollider::OnDisable() {
    if (!rec_) return;
    if (auto* w = PhysicsWorld::Find(Engine::Current())) w->impl().RemoveWheel(rec_);
    rec_ = nullptr;
}

bool WheelCollider::isGrounded() const {
    return rec_ && rec_->grounded;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!isGrounded()) return false;
    hit = rec_->hit;
    return true;
}

float WheelCollider::rpm() const {
    // Radians per second to turns per minute: an omega of 2π gives 60.
    return rec_ ? rec_->omega * 60.0f / (2.0f * glm::pi<float>()) : 0.0f;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    return rec_ && rec_->body && !rec_->body->dead ? rec_->body->rb : nullptr;
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    Rigidbody* rb = attachedRigidbody();
    glm::quat bodyRot = rb ? rb->transform().rotation() : transform().rotation();
    glm::vec3 up = bodyRot * glm::vec3(0, 1, 0);
    // On the ground, a 0.6 m ray with a 0.4 m radius puts the centre 0.2 m down; in the air the
    // suspension hangs at full travel.
    float drop = rec_ && rec_->grounded ? rec_->distance - radius : std::max(0.0f, suspensionDistance);
    position = transform().position() - up * drop;
    float spin = rec_ ? rec_->spin : 0.0f;
    // Applied right to left: spin about the axle first, then steer, then the body's turn, so the
    // axle steers with the wheel.
    rotation = bodyRot * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
               glm::angleAxis(spin, glm::vec3(1, 0, 0));
}

}  // namespace eng
