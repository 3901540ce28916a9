/*
 * Connects a scene component to its Bullet body through rec_, which exists from OnEnable to
 * OnDisable. While there is a record, velocities are read from the live body; without one, the
 * pending fields stand in, and they seed the next body. Forces go straight to the live body,
 * whereas a change of mass centre only marks the record for the world to rebuild.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/WorldImpl.h"

namespace eng {

using namespace physics_detail;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // A record is left here only if OnDisable did not run. The lookups tolerate an engine or world
    // that is already gone and never create one.
    if (rec_)
        if (auto* e = Engine::TryCurrent())
            if (auto* w = PhysicsWorld::Find(*e)) w->impl().RemoveBody(rec_);
}

void Rigidbody::OnEnable() {
    if (!rec_) rec_ = PhysicsWorld::Of(Engine::Current()).impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (!rec_) return;
    // RemoveBody copies the live velocities into the pending fields, so enabling again resumes the
    // motion. It only marks the record dead; the world erases it later, hence the pointer is
    // dropped here.
    if (auto* w = PhysicsWorld::Find(Engine::Current())) w->impl().RemoveBody(rec_);
    rec_ = nullptr;
}

glm::vec3 Rigidbody::velocity() const {
    return rec_ ? ToGlm(rec_->body->getLinearVelocity()) : pendingVelocity_;
}

namespace {
// Frozen axes take no velocity, however it is set.
glm::vec3 LinearFactor(std::uint32_t c) {
    return {(c & kFreezePositionX) ? 0 : 1, (c & kFreezePositionY) ? 0 : 1, (c & kFreezePositionZ) ? 0 : 1};
}
glm::vec3 AngularFactor(std::uint32_t c) {
    return {(c & kFreezeRotationX) ? 0 : 1, (c & kFreezeRotationY) ? 0 : 1, (c & kFreezeRotationZ) ? 0 : 1};
}
}  // namespace

void Rigidbody::setVelocity(const glm::vec3& value) {
    // With kFreezePositionY set, (3,4,5) becomes (3,0,5). Bullet's setter does not apply the
    // body's linear factor, so the mask is needed here.
    glm::vec3 v = value * LinearFactor(constraints);
    pendingVelocity_ = v;
    if (rec_ && !isKinematic) rec_->body->setLinearVelocity(ToBt(v));
}

glm::vec3 Rigidbody::angularVelocity() const {
    return rec_ ? ToGlm(rec_->body->getAngularVelocity()) : pendingAngular_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& value) {
    glm::vec3 w = value * AngularFactor(constraints);
    pendingAngular_ = w;
    if (rec_ && !isKinematic) rec_->body->setAngularVelocity(ToBt(w));
}

glm::vec3 Rigidbody::centerOfMass() const {
    if (comSet_) return com_;
    return rec_ ? rec_->com : glm::vec3(0.0f);
}

void Rigidbody::setCenterOfMass(const glm::vec3& local) {
    comSet_ = true;
    com_ = local;
    // The body's pose in Bullet is offset by the mass centre, so moving it means rebuilding the
    // shape, not just storing a value.
    if (rec_) rec_->shapeDirty = true;
}

void Rigidbody::ResetCenterOfMass() {
    comSet_ = false;
    if (rec_) rec_->shapeDirty = true;
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    return transform().position() + transform().rotation() * centerOfMass();
}

namespace {
// Forces and torques wait for the next step; impulses and velocity changes act at once.
bool Live(const BodyRec* r, const Rigidbody& rb) {
    // A call that fails this test is dropped, not queued for later.
    return r && !rb.isKinematic && r->inWorld;
}
}  // namespace

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
    if (!Live(rec_, *this)) return;
    btRigidBody& b = *rec_->body;
    btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(v);
            break;
        case ForceMode::Acceleration:
            // The step divides by mass again: 3 m/s² on 1200 kg is applied as 3600 N.
            b.applyCentralForce(v * mass);
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(v);
            break;
        case ForceMode::VelocityChange:
            // Setting the velocity directly bypasses the frozen axes, which the force and impulse
            // calls respect, so the factor is applied by hand.
            b.setLinearVelocity(b.getLinearVelocity() + v * b.getLinearFactor());
            break;
    }
}

void Rigidbody::AddRelativeForce(const glm::vec3& f, ForceMode mode) {
    AddForce(transform().rotation() * f, mode);
}

void Rigidbody::AddTorque(const glm::vec3& t, ForceMode mode) {
    if (!Live(rec_, *this)) return;
    btRigidBody& b = *rec_->body;
    btVector3 v = ToBt(t);
    // Acceleration and velocity change ignore the inertia, as their names say.
    btMatrix3x3 inertia = b.getInvInertiaTensorWorld().inverse();
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(v);
            break;
        case ForceMode::Acceleration:
            // Torque is inertia times angular acceleration, so the step's multiplication by the
            // inverse inertia gives back v.
            b.applyTorque(inertia * v);
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(v);
            break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + v * b.getAngularFactor());
            break;
    }
}

void Rigidbody::AddRelativeTorque(const glm::vec3& t, ForceMode mode) {
    AddTorque(transform().rotation() * t, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
    if (!Live(rec_, *this)) return;
    btRigidBody& b = *rec_->body;
    // Bullet wants the lever arm from the mass centre in world axes, not from the object's pivot.
    btVector3 rel = ToBt(p) - b.getCenterOfMassPosition();
    btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force:
            b.applyForce(v, rel);
            break;
        case ForceMode::Acceleration:
            b.applyForce(v * mass, rel);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(v, rel);
            break;
        case ForceMode::VelocityChange:
            // With mass 2, a change of 3 m/s becomes an impulse of 6 N·s; the spin it adds still
            // depends on lever arm and inertia.
            b.applyImpulse(v * mass, rel);
            break;
    }
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& p) const {
    if (!rec_) return pendingVelocity_;
    const btRigidBody& b = *rec_->body;
    // Linear velocity plus spin cross lever arm: a spin of (0,2,0) at offset (1,0,0) adds
    // (0,0,-2).
    return ToGlm(b.getVelocityInLocalPoint(ToBt(p) - b.getCenterOfMassPosition()));
}

}  // namespace eng
