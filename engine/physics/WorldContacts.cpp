#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/ContactDelivery.h"
#include "engine/physics/WorldImpl.h"

// Contact events after the step: Bullet's manifolds give the pairs touching now; a pair new
// since the last step is an enter, a pair gone since then an exit.
namespace eng {

using namespace physics_detail;

namespace {

// Points closer than this count as touching (m).
constexpr float kTouchDistance = 0.01f;

bool KeyLess(const Touch& x, const Touch& y) {
    return x.key < y.key;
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

void PhysicsWorld::Impl::FindCollisionEvents() {
    touchScratch.clear();
    collisionEvents.clear();
    int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) NoteManifold(*dispatcher->getManifoldByIndexInternal(m));
    std::sort(touchScratch.begin(), touchScratch.end(), KeyLess);
    touchScratch.erase(std::unique(touchScratch.begin(), touchScratch.end(),
                                   [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                       touchScratch.end());
    NoteSeparations();
    touching.swap(touchScratch);
}

// A manifold with a point within touching distance is a touch of the two colliders its first
// point belongs to; an enter if they were not touching after the last step.
void PhysicsWorld::Impl::NoteManifold(btPersistentManifold& pm) {
    int n = pm.getNumContacts();
    if (n == 0) return;
    bool touchingNow = false;
    for (int p = 0; p < n; ++p)
        if (pm.getContactPoint(p).getDistance() <= kTouchDistance) touchingNow = true;
    if (!touchingNow) return;
    const btManifoldPoint& first = pm.getContactPoint(0);
    ColliderRec* a = PartOf(pm.getBody0(), first.m_index0);
    ColliderRec* b = PartOf(pm.getBody1(), first.m_index1);
    if (!a || !b || a->dead || b->dead) return;
    std::uint32_t lo = std::min(a->id, b->id), hi = std::max(a->id, b->id);
    std::uint64_t key = (std::uint64_t(lo) << 32) | hi;
    touchScratch.push_back({key, a->id, b->id});
    if (std::binary_search(touching.begin(), touching.end(), Touch{key, 0, 0}, KeyLess)) return;
    CollisionEvent e{true, a, b, {}, {}};
    // Velocities from before the step: the solver has already pushed the two apart.
    glm::vec3 va = a->body ? a->body->preVelocity : glm::vec3(0.0f);
    glm::vec3 vb = b->body ? b->body->preVelocity : glm::vec3(0.0f);
    e.relative = va - vb;
    // The points are copied only for a pair one of whose sides has an enter hook.
    if (!Heard(a, kHookCollisionEnter) && !Heard(b, kHookCollisionEnter)) {
        collisionEvents.push_back(std::move(e));
        return;
    }
    for (int p = 0; p < n; ++p) {
        const btManifoldPoint& pt = pm.getContactPoint(p);
        e.contacts.push_back({ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                              ToGlm(pt.m_normalWorldOnB), float(pt.getDistance())});
    }
    collisionEvents.push_back(std::move(e));
}

// Pairs touching after the last step and not now; a pair whose collider went leaves quietly.
void PhysicsWorld::Impl::NoteSeparations() {
    for (const Touch& old : touching) {
        if (std::binary_search(touchScratch.begin(), touchScratch.end(), old, KeyLess)) continue;
        auto ia = byId.find(old.a), ib = byId.find(old.b);
        if (ia == byId.end() || ib == byId.end()) continue;
        collisionEvents.push_back({false, ia->second, ib->second, {}, {}});
    }
}

// Both sides of each pair, in the order found; the second sees the normals turned round. A side
// with no component that hears it is passed over before its copy of the points is made.
void PhysicsWorld::Impl::DeliverCollisionEvents() {
    for (CollisionEvent& e : collisionEvents) {
        const Hook bit = e.enter ? kHookCollisionEnter : kHookCollisionExit;
        auto call = [&](ColliderRec* self, ColliderRec* other, const glm::vec3& rel, bool flip) {
            if (Gone(self) || Gone(other) || !Heard(self, bit)) return;
            std::vector<ContactPoint> contacts = e.contacts;
            if (flip)
                for (auto& cp : contacts) cp.normal = -cp.normal;
            Collision col = MakeCollision(other, rel, std::move(contacts));
            Deliver(self, bit, e.enter ? "OnCollisionEnter" : "OnCollisionExit", [&](Component& c) {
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
}

// The collider a Bullet object and child index stand for: a standalone collider, or a part of
// a body (the first part when Bullet gives no usable index).
ColliderRec* PhysicsWorld::Impl::PartOf(const btCollisionObject* obj, int childIndex) const {
    const Owner* o = OwnerOf(obj);
    if (o->type == Owner::Type::Collider) return const_cast<ColliderRec*>(static_cast<const ColliderRec*>(o));
    auto* b = static_cast<const BodyRec*>(o);
    if (b->parts.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= int(b->parts.size())) childIndex = 0;
    return b->parts[std::size_t(childIndex)];
}

}  // namespace eng
