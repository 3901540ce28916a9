#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/WorldImpl.h"

// Scene sync: before the step the world takes up what the game changed since the last one (new
// and removed components, shape fields, body settings, moved objects); after it, the bodies'
// poses go back to their transforms.
namespace eng {

using namespace physics_detail;

namespace {

// Bullet's damping is a share of the velocity lost per second.
float DampingOf(float drag) {
    return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f);
}

}  // namespace

void PhysicsWorld::Impl::Sync(double dt) {
    if (structureDirty) {
        structureDirty = false;
        RelinkToBodies();
    }
    RefreshShapes();
    for (auto& b : bodies)
        if (!b->dead) SyncBody(*b, dt);
    PlaceMovedColliders();
    for (auto& j : joints)
        if (!j->dead) SyncJoint(*j);
}

// Components came or went: each collider and wheel finds the body it belongs to now, and each
// body counts its wheels.
void PhysicsWorld::Impl::RelinkToBodies() {
    for (auto& c : colliders) {
        if (c->dead) continue;
        BodyRec* body = FindBodyFor(*c->collider);
        if (body != c->body) {
            Detach(*c);
            c->body = body;
            c->rebuild = true;  // rebuild and re-place
        }
    }
    for (auto& w : wheels)
        if (!w->dead) w->body = FindBodyFor(*w->wheel);
    for (auto& b : bodies) {
        if (b->dead) continue;
        b->wheelCount = 0;
    }
    for (auto& w : wheels)
        if (!w->dead && w->body) ++w->body->wheelCount;
}

void PhysicsWorld::Impl::SyncBody(BodyRec& b, double dt) {
    if (b.shapeDirty) RebuildCompound(b);
    ApplySettings(b);
    AddToWorld(b);
    // The game moved the object: the body follows (a teleport keeps its velocity).
    const Transform& t = b.rb->transform();
    if (t.version() != b.version) {
        btTransform pose = BodyPose(b);
        if (b.kinematic && dt > 0) {
            btVector3 lin = (pose.getOrigin() - b.body->getWorldTransform().getOrigin()) / btScalar(dt);
            b.body->setLinearVelocity(lin);
        }
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        world->updateSingleAabb(b.body.get());
        b.version = t.version();
    } else if (b.kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
    }
    // Bullet keeps one friction per body: the first solid part's.
    if (!b.parts.empty()) b.body->setFriction(b.parts.front()->collider->friction);
}

// Static colliders whose objects the game moved, and the list of them all for the trigger pass.
// Triggers are placed after the step, when their overlaps are looked for.
void PhysicsWorld::Impl::PlaceMovedColliders() {
    statics.clear();
    for (auto& cp : colliders) {
        ColliderRec& c = *cp;
        if (c.dead || !c.object || c.trigger) continue;
        if (c.collider->transform().version() != c.version) PlaceStandalone(c);
        statics.push_back({&c, c.collider->gameObject().layer()});
    }
}

void PhysicsWorld::Impl::AddToWorld(BodyRec& rec) {
    if (rec.inWorld) return;
    int group = rec.kinematic ? kGroupKinematic : kGroupDynamic;
    int mask = rec.kinematic ? kGroupDynamic : (kGroupDynamic | kGroupStatic | kGroupKinematic);
    world->addRigidBody(rec.body.get(), group, mask);
    rec.body->setGravity(rec.gravity ? gravity : btVector3(0, 0, 0));
    rec.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRec& rec) {
    if (!rec.inWorld) return;
    world->removeRigidBody(rec.body.get());
    rec.inWorld = false;
}

void PhysicsWorld::Impl::ApplySettings(BodyRec& rec) {
    Rigidbody& rb = *rec.rb;
    btRigidBody& body = *rec.body;
    bool kinematicChanged = rb.isKinematic != rec.kinematic;
    if (kinematicChanged || rb.mass != rec.mass) {
        bool was = rec.inWorld;
        if (was && kinematicChanged) RemoveFromWorld(rec);
        rec.kinematic = rb.isKinematic;
        rec.mass = rb.mass;
        if (rec.kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            float m = std::max(rb.mass, 1e-4f);
            btVector3 inertia(m, m, m);
            if (rec.compound->getNumChildShapes() > 0) rec.compound->calculateLocalInertia(m, inertia);
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(m, inertia);
        }
        body.updateInertiaTensor();
        if (was && kinematicChanged) AddToWorld(rec);
        rec.constraints = ~rb.constraints;  // re-apply the freeze factors over the new mass
    }
    if (rb.drag != rec.drag || rb.angularDrag != rec.angularDrag) {
        rec.drag = rb.drag;
        rec.angularDrag = rb.angularDrag;
        body.setDamping(DampingOf(rb.drag), DampingOf(rb.angularDrag));
    }
    if (rb.constraints != rec.constraints) {
        rec.constraints = rb.constraints;
        std::uint32_t c = rb.constraints;
        body.setLinearFactor(btVector3((c & kFreezePositionX) ? 0 : 1, (c & kFreezePositionY) ? 0 : 1,
                                       (c & kFreezePositionZ) ? 0 : 1));
        body.setAngularFactor(btVector3((c & kFreezeRotationX) ? 0 : 1, (c & kFreezeRotationY) ? 0 : 1,
                                        (c & kFreezeRotationZ) ? 0 : 1));
    }
    if (rb.useGravity != rec.gravity) {
        rec.gravity = rb.useGravity;
        if (rec.gravity)
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(rec.gravity ? gravity : btVector3(0, 0, 0));
    }
    rec.maxAngular = rb.maxAngularVelocity;
}

// What the contacts of this step compare against: each body's velocity before the solver.
void PhysicsWorld::Impl::KeepVelocities() {
    for (auto& b : bodies) {
        if (!b->inWorld) continue;
        b->preVelocity = ToGlm(b->body->getLinearVelocity());
    }
}

// ---------------------------------------------------------------- after the step

void PhysicsWorld::Impl::WriteBack() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (b.dead || !b.inWorld || b.kinematic) continue;
        btRigidBody& body = *b.body;
        btVector3 w = body.getAngularVelocity();
        if (b.maxAngular > 0 && w.length() > b.maxAngular)
            body.setAngularVelocity(w * (b.maxAngular / w.length()));
        const btTransform& t = body.getWorldTransform();
        glm::quat rot = ToGlm(t.getRotation());
        glm::vec3 pivot = ToGlm(t.getOrigin()) - rot * b.com;
        Transform& tr = b.rb->transform();
        tr.SetPositionAndRotation(pivot, rot);
        b.version = tr.version();
    }
}

}  // namespace eng
