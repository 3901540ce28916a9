#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/ContactDelivery.h"
#include "engine/physics/WorldImpl.h"

// Trigger overlaps after the step: what each trigger holds now against what it held after the
// last step gives its enters, stays and exits, delivered before any collision.
namespace eng {

using namespace physics_detail;

namespace {

// Overlap tests of our own for oriented boxes and spheres (a capsule counts as its box); other
// shapes go through Bullet.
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

// One trigger against its broadphase candidates: the solid colliders it overlaps, in `out`.
struct OverlapTest {
    PhysicsWorld::Impl* w;
    ColliderRec* t;
    BodyRec* tBody;
    int tLayer;
    Engine* engine;
    const Volume* tv;
    bool simple;
    std::vector<ColliderRec*>* out;

    void Test(ColliderRec* other, const btCollisionObject* obj) {
        if (other->dead || other->trigger) return;
        if (!tBody && !other->body) return;  // two static things never meet
        if (engine && !engine->layers().Collides(tLayer, other->collider->gameObject().layer())) return;
        bool hit;
        if (simple && w->VolumeThisPass(*other)) {
            hit = Overlap(*tv, other->volume);
        } else {
            AnyContact cb;
            w->world->contactPairTest(t->object.get(), const_cast<btCollisionObject*>(obj), cb);
            hit = cb.hit;
        }
        if (hit) out->push_back(other);
    }
    // A body stands for each of its solid parts; the trigger's own body is left out.
    void Candidate(const btBroadphaseProxy* proxy) {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Owner* o = OwnerOf(obj);
        if (o->type == Owner::Type::Body) {
            auto* b = static_cast<const BodyRec*>(o);
            if (b == tBody || b->dead) return;
            for (ColliderRec* part : b->parts) Test(part, obj);
        } else if (obj != t->object.get()) {
            Test(const_cast<ColliderRec*>(static_cast<const ColliderRec*>(o)), obj);
        }
    }
};

ColliderRec* TriggerOf(const btDbvtNode* leaf) {
    auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
    return static_cast<ColliderRec*>(
        static_cast<Owner*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer()));
}

// Each pair of leaves of the trigger tree and the main tree whose boxes meet.
struct TriggerPairs : btDbvt::ICollide {
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        TriggerOf(a)->candidates.push_back(static_cast<btBroadphaseProxy*>(b->data));
    }
};

// The trigger leaves whose boxes meet one static collider's leaf.
struct TriggersOverStatic : btDbvt::ICollide {
    btBroadphaseProxy* other = nullptr;
    void Process(const btDbvtNode* t) override { TriggerOf(t)->candidates.push_back(other); }
};

}  // namespace

// A collider's volume, worked out once a pass: a car is a candidate of several boxes, and
// nothing moves while the overlaps are looked for.
bool PhysicsWorld::Impl::VolumeThisPass(ColliderRec& c) {
    if (c.volumePass != triggerPass) {
        c.volumePass = triggerPass;
        c.volume = {};
        c.volumeOk = VolumeOf(c, c.volume);
    }
    return c.volumeOk;
}

void PhysicsWorld::Impl::FindTriggerEvents(Engine* engine) {
    ++triggerPass;
    enters.clear();
    stays.clear();
    exits.clear();
    // The layers that some trigger on a body meets (one on no body never meets a static): a
    // static collider on any other layer, the road under the traffic for one, is no candidate.
    std::uint32_t seen = engine ? 0u : ~0u;
    std::uint32_t layersDone = 0;
    for (ColliderRec* t : triggers) {
        t->candidates.clear();
        if (t->dead) continue;
        if (t->collider->transform().version() != t->version) PlaceStandalone(*t);
        const int layer = t->collider->gameObject().layer() & 31;
        if (!engine || !t->body || (layersDone >> layer) & 1u) continue;
        layersDone |= 1u << layer;
        for (int l = 0; l < LayerTable::kCount; ++l)
            if (engine->layers().Collides(layer, l)) seen |= 1u << l;
    }
    GatherTriggerCandidates(seen);
    for (ColliderRec* t : triggers) {
        if (t->dead) continue;
        FindOverlaps(*t, engine, overlapScratch);
        CompareOverlaps(*t, overlapScratch);
    }
}

// One walk of the trigger tree against the moving part of the main tree gives each trigger its
// candidates; each static collider on a layer some trigger sees adds itself to those whose boxes
// meet its own. Our own tests decide. The main tree's resting part holds nothing but static
// colliders (every body is updated each step, which keeps it in the moving part); should it ever
// hold more, it is walked whole as before.
void PhysicsWorld::Impl::GatherTriggerCandidates(std::uint32_t seen) {
    TriggerPairs pairs;
    btDbvt& moving = broadphase->m_sets[0];
    btDbvt& resting = broadphase->m_sets[1];
    constexpr int kResting = btDbvtBroadphase::STAGECOUNT;  // the stage of a leaf in the resting part
    auto proxyOf = [](const StaticLeaf& s) {
        return static_cast<btDbvtProxy*>(s.rec->object->getBroadphaseHandle());
    };
    int restingStatics = 0;
    for (const StaticLeaf& s : statics)
        if (const btDbvtProxy* proxy = proxyOf(s); proxy && proxy->stage == kResting) ++restingStatics;
    const bool restingIsStatics = restingStatics == resting.m_leaves;
    for (btDbvt& ts : triggerTree->m_sets) {
        if (!ts.m_root) continue;
        if (moving.m_root) ts.collideTTpersistentStack(ts.m_root, moving.m_root, pairs);
        if (!restingIsStatics) {
            if (resting.m_root) ts.collideTTpersistentStack(ts.m_root, resting.m_root, pairs);
            continue;
        }
        TriggersOverStatic over;
        for (const StaticLeaf& s : statics) {
            if (!((seen >> (s.layer & 31)) & 1u)) continue;
            btDbvtProxy* proxy = proxyOf(s);
            // One moved lately is still in the moving part, and paired from there.
            if (!proxy || proxy->stage != kResting) continue;
            over.other = proxy;
            ts.collideTV(ts.m_root, proxy->leaf->volume, over);
        }
    }
}

void PhysicsWorld::Impl::FindOverlaps(ColliderRec& t, Engine* engine, std::vector<ColliderRec*>& now) {
    const bool simple = VolumeThisPass(t);
    now.clear();
    OverlapTest q{this, &t, t.body, t.collider->gameObject().layer(), engine, &t.volume, simple, &now};
    for (btBroadphaseProxy* candidate : t.candidates) q.Candidate(candidate);
    std::sort(now.begin(), now.end(),
              [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
    now.erase(std::unique(now.begin(), now.end()), now.end());
}

// Against the last step: enters, stays (every step inside, the first included), exits.
void PhysicsWorld::Impl::CompareOverlaps(ColliderRec& t, const std::vector<ColliderRec*>& now) {
    auto& before = t.inside;
    std::size_t i = 0, k = 0;
    while (i < now.size() || k < before.size()) {
        if (k == before.size() || (i < now.size() && now[i]->id < before[k])) {
            enters.push_back({TriggerEvent::Enter, &t, now[i]});
            ++i;
        } else if (i == now.size() || before[k] < now[i]->id) {
            auto it = byId.find(before[k]);
            if (it != byId.end()) exits.push_back({TriggerEvent::Exit, &t, it->second});
            ++k;
        } else {
            ++i, ++k;
        }
    }
    before.clear();
    for (ColliderRec* other : now) {
        stays.push_back({TriggerEvent::Stay, &t, other});
        before.push_back(other->id);
    }
}

// Enters, then stays, then exits; both sides of each pair hear it, the trigger first.
void PhysicsWorld::Impl::DeliverTriggerEvents() {
    for (auto* list : {&enters, &stays, &exits})
        for (const TriggerEvent& e : *list) {
            if (Gone(e.trigger) || Gone(e.other)) continue;
            const char* hook = e.kind == TriggerEvent::Enter  ? "OnTriggerEnter"
                               : e.kind == TriggerEvent::Stay ? "OnTriggerStay"
                                                              : "OnTriggerExit";
            const Hook bit = e.kind == TriggerEvent::Enter  ? kHookTriggerEnter
                             : e.kind == TriggerEvent::Stay ? kHookTriggerStay
                                                            : kHookTriggerExit;
            auto call = [&](ColliderRec* self, ColliderRec* other) {
                if (Gone(self) || Gone(other)) return;
                Collider& o = *other->collider;
                Deliver(self, bit, hook, [&](Component& c) {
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
}

}  // namespace eng
