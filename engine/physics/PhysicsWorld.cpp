#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/WorldImpl.h"

// The world itself: Bullet's objects, the step in its phases, and the records that tie the
// components to Bullet. Each phase lives in a file of its own (see WorldImpl.h).
namespace eng {

using namespace physics_detail;

namespace {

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

// Two boxes that the broadphase pairs although they are apart: it pairs leaves by their widened
// boxes (a margin, and a stretch the way each last moved), so a car riding on its wheels stays
// paired with the ground box under it, 0.3 m below its body, and Bullet would run its box test
// on them every step to find nothing. Such a pair is let through only when the test could add a
// point: when their own boxes (each already widened by the contact threshold) come within the
// pair's breaking distance, or when its manifold still holds points to refresh. A pair Bullet has
// not met yet always goes through, so its algorithm and manifold are made when they always were
// (the manifolds' order is the solver's order); the box test keeps nothing else between steps.
bool BoxesApart(const btBroadphasePair& pair, const btCollisionObject& a, const btCollisionObject& b) {
    if (!pair.m_algorithm || a.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE ||
        b.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
        return false;
    // One list a thread: worlds on two threads must not share it.
    thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    if (manifolds.size() != 1 || manifolds[0]->getNumContacts() > 0) return false;
    const btScalar reach = manifolds[0]->getContactBreakingThreshold();
    const btVector3 slack(reach, reach, reach);
    const btBroadphaseProxy& p = *pair.m_pProxy0;
    const btBroadphaseProxy& q = *pair.m_pProxy1;
    return !TestAabbAgainstAabb2(p.m_aabbMin - slack, p.m_aabbMax + slack, q.m_aabbMin, q.m_aabbMax);
}

// The layer matrix is read live, so a layer changed at run time counts at once.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    Engine* engine = Engine::TryCurrent();
    if (engine && !engine->layers().Collides(LayerOfOwner(OwnerOf(a)), LayerOfOwner(OwnerOf(b)))) return;
    if (BoxesApart(pair, *a, *b)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet's world with two shortcuts. A step with no contact point and no joint gives the solver
// nothing to solve: all it would do is add each body's forces of the step to its velocity, after
// a round trip through its own copy of every object in the world (a good share of a wheeled
// car's step). That is done here directly, summed as the solver sums it, so the dynamic bodies end
// the step exactly as the solver would leave them, to the bit. Kinematic bodies go through the
// same sum, which the solver would not give them (a kinematic body out of contact is in no
// island): with no inverse mass or inertia it adds zero, which keeps each velocity's value but
// turns a -0 into +0, a difference only a bitwise comparison of those velocities would see.
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void solveConstraints(btContactSolverInfo& info) override {
        if (!NothingToSolve()) {
            btDiscreteDynamicsWorld::solveConstraints(info);
            return;
        }
        const btScalar dt = info.m_timeStep;
        const btVector3 noChange(0, 0, 0);  // the solver's correction, added as it adds it
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody& b = *m_nonStaticRigidBodies[i];
            if (b.getInvMass() == 0 && !b.isKinematicObject()) continue;
            const btVector3 linear = b.getTotalForce() * b.getInvMass() * dt;
            const btVector3 angular = b.getTotalTorque() * b.getInvInertiaTensorWorld() * dt;
            b.setLinearVelocity((b.getLinearVelocity() + noChange) + linear);
            b.setAngularVelocity((b.getAngularVelocity() + noChange) + angular);
        }
    }

    // Before the contacts, each moving body's damping and the pose it is heading for. A body set
    // to no drag of either kind would have its velocities multiplied by 1 raised to the step, two
    // power calls for nothing: it is left as it is, the same to the bit. The bodies are built
    // without the library's extra damping, so the two figures are all there is to it.
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody& b = *m_nonStaticRigidBodies[i];
            if (b.isStaticOrKinematicObject()) continue;
            if (b.getLinearDamping() != 0 || b.getAngularDamping() != 0) b.applyDamping(timeStep);
            b.predictIntegratedTransform(timeStep, b.getInterpolationWorldTransform());
        }
    }

    // Predictive contacts are for bodies with continuous collision, which no body here asks for:
    // Bullet would still work out every body's next pose to throw it away. The hit fraction is
    // reset as it resets it.
    void createPredictiveContacts(btScalar timeStep) override {
        bool continuous = m_predictiveManifolds.size() > 0;
        for (int i = 0; i < m_nonStaticRigidBodies.size() && !continuous; ++i)
            continuous = m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0;
        if (continuous) {
            btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
            return;
        }
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
    }

private:
    static constexpr int kGyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT |
                                       BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                                       BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;

    bool NothingToSolve() const {
        if (m_constraints.size() > 0) return false;
        btDispatcher& d = *const_cast<StepWorld*>(this)->getDispatcher();
        for (int m = 0; m < d.getNumManifolds(); ++m)
            if (d.getManifoldByIndexInternal(m)->getNumContacts() > 0) return false;
        // Spinning-top terms are the solver's to add.
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->getFlags() & kGyroscopic) return false;
        return true;
    }
};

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
    world = std::make_unique<StepWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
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

// Before Bullet's step the world takes up the scene's changes and the wheels push; after it the
// poses go back to the scene, broken joints let go, and the contacts are delivered. Records
// removed on the way are erased last.
void PhysicsWorld::Step(double dt) {
    Impl& w = *impl_;
    ++steps_;
    w.world->getSolverInfo().m_numIterations = solverIterations;
    w.Sync(dt);
    w.KeepVelocities();
    w.StepWheels(dt);
    w.world->stepSimulation(btScalar(dt), 0, btScalar(dt));
    w.WriteBack();
    w.BreakJoints();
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
        part->rebuild = true;
    }
    // Its other colliders (triggers) and its wheels still point at it, a dead record, until the
    // next sync links them anew or the record is erased (CollectGarbage lets go of it first, and
    // has them rebuilt as static colliders, or under another body): a walk of all the colliders
    // for each body removed made hiding a pool's cars cost the whole pool.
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
    // Once its id is unknown it leaves without an exit: the trigger and contact passes report
    // only ids they can find, and drop the rest from what they keep. Ids are never reused. Going
    // through every trigger here made hiding and showing a pooled car cost the whole pool.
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

// Drops every remembered contact with this collider, which stays: it leaves without an exit.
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
    // What still points at a removed body lets go of it before it is erased.
    if (std::any_of(bodies.begin(), bodies.end(), [](const auto& b) { return b->dead; })) {
        for (auto& c : colliders)
            if (c->body && c->body->dead) {
                c->body = nullptr;
                c->rebuild = true;
            }
        for (auto& wh : wheels)
            if (wh->body && wh->body->dead) wh->body = nullptr;
    }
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

// ---------------------------------------------------------------- contacts

// What the step left touching and overlapping, then the calls; records stay while they run.
void PhysicsWorld::Impl::Dispatch() {
    Engine* engine = Engine::TryCurrent();
    FindTriggerEvents(engine);
    FindCollisionEvents();
    if (enters.empty() && stays.empty() && exits.empty() && collisionEvents.empty()) return;
    ++dispatching;
    DeliverTriggerEvents();
    DeliverCollisionEvents();
    --dispatching;
}

}  // namespace eng
