#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/WorldImpl.h"

namespace eng {

using namespace physics_detail;

namespace {

const Owner* OwnerOf(const btCollisionObject* obj) {
    return static_cast<const Owner*>(obj->getUserPointer());
}

int LayerOfOwner(const Owner* o) {
    if (o->type == Owner::Type::Body) return static_cast<const BodyRec*>(o)->rb->gameObject().layer();
    return static_cast<const ColliderRec*>(o)->collider->gameObject().layer();
}

// Pairs that Bullet may look at: groups as usual, and never a trigger.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    }
};

// The layer matrix is read live, so a layer changed at run time counts at once.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    Engine* engine = Engine::TryCurrent();
    if (engine && !engine->layers().Collides(LayerOfOwner(OwnerOf(a)), LayerOfOwner(OwnerOf(b)))) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

float DampingOf(float drag) {
    return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f);
}

// ---- trigger overlap tests: oriented boxes and spheres; other shapes through Bullet

struct Volume {
    bool sphere = false;
    glm::vec3 c{0.0f};
    glm::vec3 ax[3];
    glm::vec3 h{0.0f};
    float r = 0;
};

bool VolumeOf(const ColliderRec& rec, Volume& v) {
    const Collider& col = *rec.collider;
    const glm::mat4& m = col.transform().localToWorldMatrix();
    glm::vec3 cols[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
    glm::vec3 len(glm::length(cols[0]), glm::length(cols[1]), glm::length(cols[2]));
    for (int i = 0; i < 3; ++i) v.ax[i] = len[i] > 0 ? cols[i] / len[i] : glm::vec3(0.0f);
    switch (col.kind()) {
        case Collider::Kind::Box: {
            const auto& b = static_cast<const BoxCollider&>(col);
            v.c = glm::vec3(m * glm::vec4(b.center, 1.0f));
            v.h = glm::abs(b.size) * 0.5f * len;
            return true;
        }
        case Collider::Kind::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(col);
            v.sphere = true;
            v.c = glm::vec3(m * glm::vec4(s.center, 1.0f));
            v.r = s.radius * std::max({len.x, len.y, len.z});
            return true;
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(col);
            v.c = glm::vec3(m * glm::vec4(cap.center, 1.0f));
            glm::vec3 e(cap.radius);
            e[cap.direction] = std::max(cap.radius, cap.height * 0.5f);
            v.h = e * len;
            return true;
        }
        default:
            return false;
    }
}

bool BoxBox(const Volume& a, const Volume& b) {
    float R[3][3], AR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(a.ax[i], b.ax[j]);
            AR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    glm::vec3 d = b.c - a.c;
    float t[3] = {glm::dot(d, a.ax[0]), glm::dot(d, a.ax[1]), glm::dot(d, a.ax[2])};
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > a.h[i] + b.h[0] * AR[i][0] + b.h[1] * AR[i][1] + b.h[2] * AR[i][2])
            return false;
    for (int j = 0; j < 3; ++j)
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >
            b.h[j] + a.h[0] * AR[0][j] + a.h[1] * AR[1][j] + a.h[2] * AR[2][j])
            return false;
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a.h[i1] * AR[i2][j] + a.h[i2] * AR[i1][j];
            float rb = b.h[j1] * AR[i][j2] + b.h[j2] * AR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool SphereBox(const Volume& s, const Volume& b) {
    glm::vec3 d = s.c - b.c;
    glm::vec3 closest = b.c;
    for (int i = 0; i < 3; ++i) closest += std::clamp(glm::dot(d, b.ax[i]), -b.h[i], b.h[i]) * b.ax[i];
    glm::vec3 e = s.c - closest;
    return glm::dot(e, e) <= s.r * s.r;
}

bool Overlap(const Volume& a, const Volume& b) {
    if (a.sphere && b.sphere) {
        glm::vec3 d = a.c - b.c;
        return glm::dot(d, d) <= (a.r + b.r) * (a.r + b.r);
    }
    if (a.sphere) return SphereBox(a, b);
    if (b.sphere) return SphereBox(b, a);
    return BoxBox(a, b);
}

struct AnyContact : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (p.getDistance() <= 0) hit = true;
        return 0;
    }
};

template <class F>
void CallOn(GameObject& go, const char* hook, F&& fn) {
    auto& list = go.components();
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (!c->enabled() || !go.activeInHierarchy()) continue;
        Engine::GuardCall(*c, hook, [&] { fn(*c); });
    }
}

bool Gone(const ColliderRec* r) {
    return r->dead || r->collider->gameObject().destroying();
}

}  // namespace

// ---------------------------------------------------------------- world

PhysicsWorld::Impl::Impl() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    dispatcher->setNearCallback(NearCallback);
    broadphase = std::make_unique<btDbvtBroadphase>();
    broadphase->m_deferedcollide = true;  // one pair search per step instead of one per moved body
    triggerTree = std::make_unique<btDbvtBroadphase>();
    triggerTree->m_deferedcollide = true;
    // Leaves stretched ahead of where a volume moves: the trees are re-sorted every few steps
    // rather than every step.
    triggerTree->setVelocityPrediction(0.25f);
    broadphase->setVelocityPrediction(0.25f);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    filter = std::make_unique<PairFilter>();
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    world->setGravity(gravity);
    world->setForceUpdateAllAabbs(false);
    // Bodies never sleep here, so islands buy nothing: one solver pass over all contacts is cheaper.
    world->getSimulationIslandManager()->setSplitIslands(false);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& j : joints) DropConstraint(*j);
    for (auto& c : colliders)
        if (c->object) RemoveStandalone(*c);
    for (auto& b : bodies)
        if (b->inWorld) world->removeRigidBody(b->body.get());
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (auto* w = engine.GetSystem<PhysicsWorld>()) return *w;
    return engine.AddSystem(std::make_unique<PhysicsWorld>());
}

PhysicsWorld* PhysicsWorld::Find(Engine& engine) {
    return engine.GetSystem<PhysicsWorld>();
}

glm::vec3 PhysicsWorld::gravity() const {
    return ToGlm(impl_->gravity);
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
    impl_->gravity = ToBt(g);
    impl_->world->setGravity(impl_->gravity);
    for (auto& b : impl_->bodies)
        if (b->inWorld && b->gravity) b->body->setGravity(impl_->gravity);
}

void PhysicsWorld::OnFixedStep(double dt) {
    Step(dt);
}

void PhysicsWorld::Step(double dt) {
    Impl& w = *impl_;
    ++steps_;
    w.world->getSolverInfo().m_numIterations = solverIterations;
    w.Sync(dt);
    for (auto& b : w.bodies) {
        if (!b->inWorld) continue;
        b->preVelocity = ToGlm(b->body->getLinearVelocity());
    }
    w.StepWheels(dt);
    w.world->stepSimulation(btScalar(dt), 0, btScalar(dt));
    w.WriteBack();
    w.Dispatch();
    w.CollectGarbage();
}

// ---------------------------------------------------------------- records

BodyRec* PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    auto rec = std::make_unique<BodyRec>();
    rec->rb = &rb;
    rec->id = nextId++;
    rec->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rec->compound.get(), btVector3(1, 1, 1));
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserPointer(static_cast<Owner*>(rec.get()));
    rec->body->setActivationState(DISABLE_DEACTIVATION);
    // No gyroscopic term: the game's bodies are cars and crates, not spinning tops.
    rec->body->setFlags(rec->body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    rec->body->setWorldTransform(ObjectPose(rb.transform()));
    rec->body->setLinearVelocity(ToBt(rb.pendingVelocity_));
    rec->body->setAngularVelocity(ToBt(rb.pendingAngular_));
    rec->version = ~0ull;
    structureDirty = true;
    BodyRec* raw = rec.get();
    bodies.push_back(std::move(rec));
    return raw;
}

void PhysicsWorld::Impl::RemoveBody(BodyRec* rec) {
    rec->rb->pendingVelocity_ = ToGlm(rec->body->getLinearVelocity());
    rec->rb->pendingAngular_ = ToGlm(rec->body->getAngularVelocity());
    for (auto& j : joints)
        if (j->a == rec || j->b == rec) DropConstraint(*j);
    for (auto* part : rec->parts) {
        part->body = nullptr;
        part->inCompound = false;
    }
    for (auto& c : colliders)
        if (c->body == rec) {
            c->body = nullptr;
            c->rebuild = true;  // rebuilt as a static collider, or under another body
        }
    for (auto& wh : wheels)
        if (wh->body == rec) wh->body = nullptr;
    RemoveFromWorld(*rec);
    rec->dead = true;
    rec->rb = nullptr;
    structureDirty = true;
    garbage = true;
}

ColliderRec* PhysicsWorld::Impl::AddCollider(Collider& c) {
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &c;
    rec->id = nextId++;
    byId[rec->id] = rec.get();
    structureDirty = true;
    ColliderRec* raw = rec.get();
    colliders.push_back(std::move(rec));
    return raw;
}

void PhysicsWorld::Impl::RemoveCollider(ColliderRec* rec) {
    if (rec->object) RemoveStandalone(*rec);
    Detach(*rec);
    rec->dead = true;
    Forget(rec->id);
    byId.erase(rec->id);
    structureDirty = true;
    garbage = true;
}

// Takes a solid part out of its body's shape before the part's shape goes; the body is rebuilt
// before the next step.
void PhysicsWorld::Impl::Detach(ColliderRec& c) {
    BodyRec* b = c.body;
    if (c.inCompound && b && !b->dead) {
        if (b->body->getCollisionShape() == c.shape.get()) b->body->setCollisionShape(b->compound.get());
        if (c.shape) b->compound->removeChildShape(c.shape.get());
        std::erase(b->parts, &c);
        b->shapeDirty = true;
    }
    c.inCompound = false;
}

// Drops every remembered contact with this collider: it leaves without an exit.
void PhysicsWorld::Impl::Forget(std::uint32_t id) {
    std::erase_if(touching, [id](const Touch& t) { return t.a == id || t.b == id; });
    for (auto* t : triggers) std::erase(t->inside, id);
}

WheelRec* PhysicsWorld::Impl::AddWheel(WheelCollider& w) {
    auto rec = std::make_unique<WheelRec>();
    rec->wheel = &w;
    structureDirty = true;
    WheelRec* raw = rec.get();
    wheels.push_back(std::move(rec));
    return raw;
}

void PhysicsWorld::Impl::RemoveWheel(WheelRec* rec) {
    rec->dead = true;
    rec->wheel = nullptr;
    structureDirty = true;
    garbage = true;
}

JointRec* PhysicsWorld::Impl::AddJoint(Joint& j) {
    auto rec = std::make_unique<JointRec>();
    rec->joint = &j;
    rec->hinge = dynamic_cast<HingeJoint*>(&j) != nullptr;
    JointRec* raw = rec.get();
    joints.push_back(std::move(rec));
    return raw;
}

void PhysicsWorld::Impl::RemoveJoint(JointRec* rec) {
    DropConstraint(*rec);
    rec->dead = true;
    rec->joint = nullptr;
    garbage = true;
}

void PhysicsWorld::Impl::CollectGarbage() {
    if (!garbage || dispatching > 0) return;
    garbage = false;
    std::erase_if(triggers, [](ColliderRec* r) { return r->dead; });
    std::erase_if(colliders, [](const auto& r) { return r->dead; });
    std::erase_if(bodies, [](const auto& r) { return r->dead; });
    std::erase_if(wheels, [](const auto& r) { return r->dead; });
    std::erase_if(joints, [](const auto& r) { return r->dead; });
}

BodyRec* PhysicsWorld::Impl::FindBodyFor(const Component& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>()) {
            if (rb->rec_ && !rb->rec_->dead) return rb->rec_;
            return nullptr;  // a body that is off: its colliders are off with it
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- poses

btTransform PhysicsWorld::Impl::ObjectPose(const Transform& t) const {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

btTransform PhysicsWorld::Impl::BodyPose(const BodyRec& rec) const {
    btTransform pivot = ObjectPose(rec.rb->transform());
    return pivot * btTransform(btQuaternion::getIdentity(), ToBt(rec.com));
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

// ---------------------------------------------------------------- before the step

void PhysicsWorld::Impl::Sync(double dt) {
    if (structureDirty) {
        structureDirty = false;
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
    RefreshShapes();
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (b.dead) continue;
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
    for (auto& cp : colliders) {
        ColliderRec& c = *cp;
        if (c.dead || !c.object || c.trigger) continue;
        if (c.collider->transform().version() != c.version) PlaceStandalone(c);
    }
    for (auto& j : joints)
        if (!j->dead) SyncJoint(*j);
}

// ---------------------------------------------------------------- joints

void PhysicsWorld::Impl::DropConstraint(JointRec& rec) {
    if (rec.constraint) world->removeConstraint(rec.constraint.get());
    rec.constraint.reset();
    rec.a = rec.b = nullptr;
    rec.bTarget = nullptr;
}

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
            rec.limitsOn = !static_cast<HingeJoint&>(j).useLimits;  // force the limit update below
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
    if (rec.hinge && rec.constraint) {
        auto& h = static_cast<HingeJoint&>(j);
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
    for (auto& j : joints)
        if (!j->dead && j->constraint && !j->constraint->isEnabled()) {
            j->joint->broken_ = true;
            DropConstraint(*j);
        }
}

ColliderRec* PhysicsWorld::Impl::PartOf(const btCollisionObject* obj, int childIndex) const {
    const Owner* o = OwnerOf(obj);
    if (o->type == Owner::Type::Collider) return const_cast<ColliderRec*>(static_cast<const ColliderRec*>(o));
    auto* b = static_cast<const BodyRec*>(o);
    if (b->parts.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= int(b->parts.size())) childIndex = 0;
    return b->parts[std::size_t(childIndex)];
}

namespace {
struct CollisionEvent {
    bool enter;
    ColliderRec* a;
    ColliderRec* b;
    glm::vec3 relative;                  // velocity of a against b
    std::vector<ContactPoint> contacts;  // as seen from a
};

Rigidbody* BodyOf(const ColliderRec* r) {
    return r->body && !r->body->dead ? r->body->rb : nullptr;
}

template <class F>
void Deliver(ColliderRec* self, const char* hook, F&& fn) {
    GameObject& go = self->collider->gameObject();
    CallOn(go, hook, fn);
    Rigidbody* rb = BodyOf(self);
    if (rb && &rb->gameObject() != &go && !rb->gameObject().destroying()) CallOn(rb->gameObject(), hook, fn);
}

Collision MakeCollision(ColliderRec* other, const glm::vec3& relative, std::vector<ContactPoint> contacts) {
    Collision c;
    c.collider = other->collider;
    c.rigidbody = BodyOf(other);
    c.gameObject = &other->collider->gameObject();
    c.relativeVelocity = relative;
    c.contacts = std::move(contacts);
    return c;
}
}  // namespace

void PhysicsWorld::Impl::Dispatch() {
    // Trigger events by kind, delivered in this order: enters, stays, exits.
    std::vector<TriggerEvent>& enters = triggerEvents_[0];
    std::vector<TriggerEvent>& stays = triggerEvents_[1];
    std::vector<TriggerEvent>& exits = triggerEvents_[2];
    for (auto& list : triggerEvents_) list.clear();
    std::vector<ColliderRec*>& now = overlapScratch_;
    Engine* engine = Engine::TryCurrent();
    // Trigger overlaps: one walk of the trigger tree against the main tree gives each trigger
    // its candidates; our own tests decide.
    for (ColliderRec* t : triggers) {
        t->candidates.clear();
        if (!t->dead && t->collider->transform().version() != t->version) PlaceStandalone(*t);
    }
    struct Pairs : btDbvt::ICollide {
        void Process(const btDbvtNode* a, const btDbvtNode* b) override {
            auto* tp = static_cast<btBroadphaseProxy*>(a->data);
            auto* op = static_cast<btBroadphaseProxy*>(b->data);
            auto* t = static_cast<ColliderRec*>(
                static_cast<Owner*>(static_cast<btCollisionObject*>(tp->m_clientObject)->getUserPointer()));
            t->candidates.push_back(op);
        }
    } pairs;
    for (btDbvt& ts : triggerTree->m_sets)
        for (btDbvt& ms : broadphase->m_sets)
            if (ts.m_root && ms.m_root) ts.collideTTpersistentStack(ts.m_root, ms.m_root, pairs);
    for (ColliderRec* t : triggers) {
        if (t->dead) continue;
        Volume tv;
        bool simple = VolumeOf(*t, tv);
        int tLayer = t->collider->gameObject().layer();
        BodyRec* tBody = t->body;
        now.clear();
        struct Query : btBroadphaseAabbCallback {
            PhysicsWorld::Impl* w;
            ColliderRec* t;
            BodyRec* tBody;
            int tLayer;
            Engine* engine;
            Volume* tv;
            bool simple;
            std::vector<ColliderRec*>* out;
            void Test(ColliderRec* other, const btCollisionObject* obj) {
                if (other->dead || other->trigger) return;
                if (!tBody && !other->body) return;  // two static things never meet
                if (engine && !engine->layers().Collides(tLayer, other->collider->gameObject().layer()))
                    return;
                Volume ov;
                bool hit;
                if (simple && VolumeOf(*other, ov)) {
                    hit = Overlap(*tv, ov);
                } else {
                    AnyContact cb;
                    w->world->contactPairTest(t->object.get(), const_cast<btCollisionObject*>(obj), cb);
                    hit = cb.hit;
                }
                if (hit) out->push_back(other);
            }
            bool process(const btBroadphaseProxy* proxy) override {
                auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                const Owner* o = OwnerOf(obj);
                if (o->type == Owner::Type::Body) {
                    auto* b = static_cast<const BodyRec*>(o);
                    if (b == tBody || b->dead) return true;
                    for (ColliderRec* part : b->parts) Test(part, obj);
                } else if (obj != t->object.get()) {
                    Test(const_cast<ColliderRec*>(static_cast<const ColliderRec*>(o)), obj);
                }
                return true;
            }
        } q;
        q.w = this, q.t = t, q.tBody = tBody, q.tLayer = tLayer, q.engine = engine, q.tv = &tv,
        q.simple = simple;
        q.out = &now;
        for (btBroadphaseProxy* candidate : t->candidates) q.process(candidate);
        std::sort(now.begin(), now.end(),
                  [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
        now.erase(std::unique(now.begin(), now.end()), now.end());
        // Compare with the last step: enters, stays (every step inside, the first included), exits.
        auto& before = t->inside;
        std::size_t i = 0, k = 0;
        while (i < now.size() || k < before.size()) {
            if (k == before.size() || (i < now.size() && now[i]->id < before[k])) {
                enters.push_back({TriggerEvent::Enter, t, now[i]});
                ++i;
            } else if (i == now.size() || before[k] < now[i]->id) {
                auto it = byId.find(before[k]);
                if (it != byId.end()) exits.push_back({TriggerEvent::Exit, t, it->second});
                ++k;
            } else {
                ++i, ++k;
            }
        }
        before.clear();
        for (ColliderRec* other : now) {
            stays.push_back({TriggerEvent::Stay, t, other});
            before.push_back(other->id);
        }
    }

    // Solid contacts from Bullet's manifolds.
    std::vector<Touch> touches;
    std::vector<CollisionEvent> collisionEvents;
    int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* pm = dispatcher->getManifoldByIndexInternal(m);
        int n = pm->getNumContacts();
        if (n == 0) continue;
        bool touchingNow = false;
        for (int p = 0; p < n; ++p)
            if (pm->getContactPoint(p).getDistance() <= 0.01f) touchingNow = true;
        if (!touchingNow) continue;
        const btManifoldPoint& first = pm->getContactPoint(0);
        ColliderRec* a = PartOf(pm->getBody0(), first.m_index0);
        ColliderRec* b = PartOf(pm->getBody1(), first.m_index1);
        if (!a || !b || a->dead || b->dead) continue;
        std::uint32_t lo = std::min(a->id, b->id), hi = std::max(a->id, b->id);
        std::uint64_t key = (std::uint64_t(lo) << 32) | hi;
        touches.push_back({key, a->id, b->id});
        bool known = std::binary_search(touching.begin(), touching.end(), Touch{key, 0, 0},
                                        [](const Touch& x, const Touch& y) { return x.key < y.key; });
        if (known) continue;
        CollisionEvent e{true, a, b, {}, {}};
        glm::vec3 va = a->body ? a->body->preVelocity : glm::vec3(0.0f);
        glm::vec3 vb = b->body ? b->body->preVelocity : glm::vec3(0.0f);
        e.relative = va - vb;
        for (int p = 0; p < n; ++p) {
            const btManifoldPoint& pt = pm->getContactPoint(p);
            e.contacts.push_back({ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                                  ToGlm(pt.m_normalWorldOnB), float(pt.getDistance())});
        }
        collisionEvents.push_back(std::move(e));
    }
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    touches.erase(std::unique(touches.begin(), touches.end(),
                              [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                  touches.end());
    for (const Touch& old : touching) {
        bool still = std::binary_search(touches.begin(), touches.end(), old,
                                        [](const Touch& x, const Touch& y) { return x.key < y.key; });
        if (still) continue;
        auto ia = byId.find(old.a), ib = byId.find(old.b);
        if (ia == byId.end() || ib == byId.end()) continue;
        collisionEvents.push_back({false, ia->second, ib->second, {}, {}});
    }
    touching = std::move(touches);

    if (enters.empty() && stays.empty() && exits.empty() && collisionEvents.empty()) return;
    ++dispatching;
    for (auto* list : {&enters, &stays, &exits})
        for (const TriggerEvent& e : *list) {
            if (Gone(e.trigger) || Gone(e.other)) continue;
            const char* hook = e.kind == TriggerEvent::Enter  ? "OnTriggerEnter"
                               : e.kind == TriggerEvent::Stay ? "OnTriggerStay"
                                                              : "OnTriggerExit";
            auto call = [&](ColliderRec* self, ColliderRec* other) {
                if (Gone(self) || Gone(other)) return;
                Collider& o = *other->collider;
                Deliver(self, hook, [&](Component& c) {
                    if (Gone(other)) return;
                    if (e.kind == TriggerEvent::Enter)
                        c.OnTriggerEnter(o);
                    else if (e.kind == TriggerEvent::Stay)
                        c.OnTriggerStay(o);
                    else
                        c.OnTriggerExit(o);
                });
            };
            call(e.trigger, e.other);
            call(e.other, e.trigger);
        }
    for (CollisionEvent& e : collisionEvents) {
        auto call = [&](ColliderRec* self, ColliderRec* other, const glm::vec3& rel, bool flip) {
            if (Gone(self) || Gone(other)) return;
            std::vector<ContactPoint> contacts = e.contacts;
            if (flip)
                for (auto& cp : contacts) cp.normal = -cp.normal;
            Collision col = MakeCollision(other, rel, std::move(contacts));
            Deliver(self, e.enter ? "OnCollisionEnter" : "OnCollisionExit", [&](Component& c) {
                if (Gone(other)) return;
                if (e.enter)
                    c.OnCollisionEnter(col);
                else
                    c.OnCollisionExit(col);
            });
        };
        call(e.a, e.b, e.relative, false);
        call(e.b, e.a, -e.relative, true);
    }
    --dispatching;
}

// ---------------------------------------------------------------- ray casts

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                           float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers,
                           const Rigidbody* ignore) {
    bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                       (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    // Queries between steps see the colliders made or removed since the last one.
    if (impl_->structureDirty) impl_->Sync(0);
    return impl_->Ray(origin, direction, hit, maxDistance, layerMask, hitTriggers,
                      ignore && ignore->rec_ ? ignore->rec_ : nullptr);
}

namespace {
// Segment from `o` along `d` (t in 0..1) against a box of half extents `h` about the origin.
bool SlabHit(const btVector3& o, const btVector3& d, const btVector3& h, float& t, btVector3& n) {
    float enter = 0, leave = 1;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t0 = (-h[i] - o[i]) * inv, t1 = (h[i] - o[i]) * inv;
        float s = -1;
        if (t0 > t1) std::swap(t0, t1), s = 1;
        if (t0 > enter) enter = t0, axis = i, sign = s;
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // starts inside: a ray from within a shape does not hit it
    t = enter;
    n = btVector3(0, 0, 0);
    n[axis] = sign;
    return true;
}

bool SphereHit(const btVector3& o, const btVector3& d, float r, float& t, btVector3& n) {
    float a = d.dot(d), b = o.dot(d), c = o.dot(o) - r * r;
    if (c < 0) return false;
    float disc = b * b - a * c;
    if (disc < 0 || a <= 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    n = (o + d * t).normalized();
    return true;
}
}  // namespace

bool PhysicsWorld::Impl::Ray(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                             float maxDistance, std::uint32_t layerMask, bool hitTriggers,
                             const BodyRec* ignore) const {
    float len = glm::length(direction);
    if (len <= 0 || !(maxDistance > 0)) return false;
    glm::vec3 dir = direction / len;
    float dist = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    // Broadphase for the candidates; boxes and spheres answered exactly here, other shapes by
    // Bullet's single-shape ray test.
    struct Cb : btBroadphaseRayCallback {
        const Impl* w;
        std::uint32_t mask;
        bool triggers;
        const BodyRec* ignore;
        btVector3 from, to;
        float best = 2;
        btVector3 normal;
        ColliderRec* hitRec = nullptr;
        bool Accept(const ColliderRec* c) const {
            if (c->dead || !c->shape || (c->trigger && !triggers)) return false;
            return (mask >> (c->collider->gameObject().layer() & 31)) & 1u;
        }
        void Test(ColliderRec* c, const btCollisionObject* obj, const btTransform& pose) {
            btTransform inv = pose.inverse();
            btVector3 o = inv * from, d = inv.getBasis() * (to - from);
            float t;
            btVector3 n;
            bool got = false;
            int type = c->shape->getShapeType();
            if (type == BOX_SHAPE_PROXYTYPE) {
                got =
                    SlabHit(o, d, static_cast<btBoxShape*>(c->shape.get())->getHalfExtentsWithMargin(), t, n);
            } else if (type == SPHERE_SHAPE_PROXYTYPE) {
                got = SphereHit(o, d, static_cast<btSphereShape*>(c->shape.get())->getRadius(), t, n);
            } else {
                btCollisionWorld::ClosestRayResultCallback single(from, to);
                btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                                btTransform(btQuaternion::getIdentity(), to),
                                                const_cast<btCollisionObject*>(obj), c->shape.get(), pose,
                                                single);
                if (single.hasHit()) {
                    t = float(single.m_closestHitFraction);
                    n = pose.getBasis().transpose() * single.m_hitNormalWorld;
                    got = true;
                }
            }
            if (got && t < best) {
                best = t;
                normal = pose.getBasis() * n;
                hitRec = c;
            }
        }
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const Owner* o = OwnerOf(obj);
            if (o->type == Owner::Type::Body) {
                auto* b = static_cast<const BodyRec*>(o);
                if (b == ignore || b->dead) return true;
                const btTransform& pose = obj->getWorldTransform();
                for (ColliderRec* part : b->parts)
                    if (part->childIndex >= 0 && Accept(part))
                        Test(part, obj, pose * b->compound->getChildTransform(part->childIndex));
            } else {
                auto* c = const_cast<ColliderRec*>(static_cast<const ColliderRec*>(o));
                if (Accept(c)) Test(c, obj, obj->getWorldTransform());
            }
            return true;
        }
    } cb;
    cb.w = this;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.ignore = ignore;
    cb.from = from;
    cb.to = to;
    btVector3 rayDir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = rayDir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / rayDir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    }
    cb.m_lambda_max = rayDir.dot(to - from);
    broadphase->rayTest(from, to, cb);
    if (hitTriggers) triggerTree->rayTest(from, to, cb);
    if (!cb.hitRec) return false;
    if (hit) {
        hit->distance = cb.best * dist;
        hit->point = origin + dir * hit->distance;
        hit->normal = glm::normalize(ToGlm(cb.normal));
        hit->collider = cb.hitRec->collider;
    }
    return true;
}

}  // namespace eng
