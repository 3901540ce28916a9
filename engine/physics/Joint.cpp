/*
 * Ties a joint component to its record in the physics world: enabling adds it, disabling or
 * destruction removes it, and rec_ guards against doing either twice.
 */
#include "engine/physics/Joint.h"

#include "engine/core/GameObject.h"
#include "engine/physics/WorldImpl.h"

namespace eng {

using namespace physics_detail;

Joint::Joint() = default;

Joint::~Joint() {
    if (rec_)
        if (auto* e = Engine::TryCurrent())
            if (auto* w = PhysicsWorld::Find(*e)) w->impl().RemoveJoint(rec_);
}

void Joint::OnEnable() {
    if (!rec_) rec_ = PhysicsWorld::Of(Engine::Current()).impl().AddJoint(*this);
}

void Joint::OnDisable() {
    if (!rec_) return;
    if (auto* w = PhysicsWorld::Find(Engine::Current())) w->impl().RemoveJoint(rec_);
    rec_ = nullptr;
}

float HingeJoint::angle() const {
    auto* rec = static_cast<const Joint*>(this)->rec_;
    // The constraint may not exist yet even when the joint is registered; the angle then reads 0.
    // Bullet reports it in radians.
    if (!rec || !rec->constraint) return 0;
    return glm::degrees(float(static_cast<btHingeConstraint*>(rec->constraint.get())->getHingeAngle()));
}

}  // namespace eng
