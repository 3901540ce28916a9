#include "engine/core/GameObject.h"
#include "engine/physics/WorldImpl.h"

// Joints: a Bullet constraint made when both bodies are in the world, made again when the game
// points the joint at another body, and dropped when it breaks.
namespace eng {

using namespace physics_detail;

void PhysicsWorld::Impl::DropConstraint(JointRec& rec) {
    if (rec.constraint) world->removeConstraint(rec.constraint.get());
    rec.constraint.reset();
    rec.a = rec.b = nullptr;
    rec.bTarget = nullptr;
}

// A joint follows its bodies: made once both are in the world, made again when either changes,
// dropped when its own body goes; a hinge's limits follow its fields.
void PhysicsWorld::Impl::SyncJoint(JointRec& rec) {
    Joint& j = *rec.joint;
    if (j.broken_) return;
    auto* rbA = j.GetComponent<Rigidbody>();
    BodyRec* a = rbA && rbA->rec_ && !rbA->rec_->dead ? rbA->rec_ : nullptr;
    Rigidbody* target = j.connectedBody.get();
    BodyRec* b = target && target->rec_ && !target->rec_->dead ? target->rec_ : nullptr;
    if (target && !b) a = nullptr;  // wait until the other body is in the world
    if (a != rec.a || b != rec.b || target != rec.bTarget || (rec.constraint && !a)) {
        DropConstraint(rec);
        if (!a || !a->inWorld || (b && !b->inWorld)) return;
        MakeConstraint(rec, a, b, target);
    }
    if (rec.hinge && rec.constraint) KeepHingeLimits(rec);
}

// The constraint between body `a` and `b` (the world when empty), from the poses they have now.
void PhysicsWorld::Impl::MakeConstraint(JointRec& rec, BodyRec* a, BodyRec* b, Rigidbody* target) {
    Joint& j = *rec.joint;
    rec.a = a;
    rec.b = b;
    rec.bTarget = target;
    // Frames in each body's centre-of-mass frame, from the poses the bodies have now.
    glm::vec3 axis = glm::length(j.axis) > 0 ? glm::normalize(j.axis) : glm::vec3(1, 0, 0);
    btVector3 btAxis = ToBt(axis);
    btVector3 perp = btAxis.cross(btVector3(0, 1, 0));
    if (perp.length2() < 1e-6) perp = btAxis.cross(btVector3(0, 0, 1));
    perp.normalize();
    // The joint's axis is x of its frame; Bullet's hinge turns about z.
    btVector3 c0 = btAxis, c1 = perp, c2 = btAxis.cross(perp);
    if (rec.hinge) c0 = perp, c1 = btAxis.cross(perp), c2 = btAxis;
    btMatrix3x3 basis(c0.x(), c1.x(), c2.x(), c0.y(), c1.y(), c2.y(), c0.z(), c1.z(), c2.z());
    glm::vec3 anchor = j.anchor * j.transform().lossyScale();
    btTransform inObject(basis, ToBt(anchor));
    btTransform frameA = btTransform(btQuaternion::getIdentity(), ToBt(-a->com)) * inObject;
    btTransform inWorld = a->body->getWorldTransform() * frameA;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    btTransform frameB = b ? b->body->getWorldTransform().inverse() * inWorld : inWorld;
    if (rec.hinge) {
        auto hinge = std::make_unique<btHingeConstraint>(*a->body, bodyB, frameA, frameB);
        rec.constraint = std::move(hinge);
        rec.limitsOn = !static_cast<HingeJoint&>(j).useLimits;  // KeepHingeLimits sets them next
    } else {
        auto& cj = static_cast<ConfigurableJoint&>(j);
        auto six = std::make_unique<btGeneric6DofSpring2Constraint>(*a->body, bodyB, frameA, frameB);
        auto lin = [&](ConfigurableJointMotion m) {
            return m == ConfigurableJointMotion::Locked    ? std::pair(0.0f, 0.0f)
                   : m == ConfigurableJointMotion::Limited ? std::pair(-cj.linearLimit, cj.linearLimit)
                                                           : std::pair(1.0f, -1.0f);
        };
        auto ang = [&](ConfigurableJointMotion m) {
            float l = glm::radians(cj.angularLimit);
            return m == ConfigurableJointMotion::Locked    ? std::pair(0.0f, 0.0f)
                   : m == ConfigurableJointMotion::Limited ? std::pair(-l, l)
                                                           : std::pair(1.0f, -1.0f);
        };
        auto [lx0, lx1] = lin(cj.xMotion);
        auto [ly0, ly1] = lin(cj.yMotion);
        auto [lz0, lz1] = lin(cj.zMotion);
        six->setLinearLowerLimit(btVector3(lx0, ly0, lz0));
        six->setLinearUpperLimit(btVector3(lx1, ly1, lz1));
        auto [ax0, ax1] = ang(cj.angularXMotion);
        auto [ay0, ay1] = ang(cj.angularYMotion);
        auto [az0, az1] = ang(cj.angularZMotion);
        six->setAngularLowerLimit(btVector3(ax0, ay0, az0));
        six->setAngularUpperLimit(btVector3(ax1, ay1, az1));
        rec.constraint = std::move(six);
    }
    if (j.breakForce > 0) {
        // Bullet breaks on the impulse of one step.
        Engine* e = Engine::TryCurrent();
        rec.constraint->setBreakingImpulseThreshold(j.breakForce *
                                                    float(e ? e->time().fixedDeltaTime : 0.02));
    }
    world->addConstraint(rec.constraint.get(), true);
}

void PhysicsWorld::Impl::KeepHingeLimits(JointRec& rec) {
    auto& h = static_cast<HingeJoint&>(*rec.joint);
    if (h.useLimits != rec.limitsOn || h.limits.min != rec.limits.min || h.limits.max != rec.limits.max) {
        rec.limitsOn = h.useLimits;
        rec.limits = h.limits;
        auto* c = static_cast<btHingeConstraint*>(rec.constraint.get());
        if (h.useLimits)
            c->setLimit(glm::radians(h.limits.min), glm::radians(h.limits.max));
        else
            c->setLimit(1, -1);  // lower above upper: free
    }
}

// Bullet switches off a constraint that took more than its breaking impulse: the joint is broken
// for good.
void PhysicsWorld::Impl::BreakJoints() {
    for (auto& j : joints)
        if (!j->dead && j->constraint && !j->constraint->isEnabled()) {
            j->joint->broken_ = true;
            DropConstraint(*j);
        }
}

}  // namespace eng
