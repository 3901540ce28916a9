#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/WorldImpl.h"

// Queries: ray casts against the main tree (and the trigger tree when triggers count), boxes
// and spheres answered here, other shapes by Bullet.
namespace eng {

using namespace physics_detail;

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

// Broadphase for the candidates; boxes and spheres answered exactly here, other shapes by
// Bullet's single-shape ray test.
struct RayCandidates final : btBroadphaseRayCallback {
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
    void Test(ColliderRec* c, const btCollisionObject* obj, const btTransform& pose, const btTransform& inv) {
        btVector3 o = inv * from, d = inv.getBasis() * (to - from);
        float t;
        btVector3 n;
        bool got = false;
        int type = c->shape->getShapeType();
        if (type == BOX_SHAPE_PROXYTYPE) {
            got = SlabHit(o, d, static_cast<btBoxShape*>(c->shape.get())->getHalfExtentsWithMargin(), t, n);
        } else if (type == SPHERE_SHAPE_PROXYTYPE) {
            got = SphereHit(o, d, static_cast<btSphereShape*>(c->shape.get())->getRadius(), t, n);
        } else {
            btCollisionWorld::ClosestRayResultCallback single(from, to);
            btCollisionWorld::rayTestSingle(
                btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                const_cast<btCollisionObject*>(obj), c->shape.get(), pose, single);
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
                if (part->childIndex >= 0 && Accept(part)) {
                    const btTransform partPose = pose * b->compound->getChildTransform(part->childIndex);
                    Test(part, obj, partPose, partPose.inverse());
                }
        } else {
            auto* c = const_cast<ColliderRec*>(static_cast<const ColliderRec*>(o));
            if (Accept(c)) Test(c, obj, obj->getWorldTransform(), c->inversePose);
        }
        return true;
    }
};

// One tree's leaves whose boxes the ray crosses, in the order Bullet's own broadphase walk gives
// them (the last child first), handed straight to our callback. The walk is most of what a
// wheel's ray costs, and every wheel casts one each step.
void WalkRay(const btDbvt& tree, const btVector3& from, RayCandidates& cb,
             std::vector<const btDbvtNode*>& stack) {
    if (!tree.m_root) return;
    stack.clear();
    stack.push_back(tree.m_root);
    btVector3 bounds[2];
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        bounds[0] = node->volume.Mins();
        bounds[1] = node->volume.Maxs();
        btScalar tmin = 1, lambdaMin = 0;
        if (!btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, bounds, tmin, lambdaMin, cb.m_lambda_max))
            continue;
        if (node->isinternal()) {
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
        } else {
            cb.process(static_cast<btDbvtProxy*>(node->data));
        }
    }
}

// The leaves of both trees whose boxes meet the box [lo, hi], in the order WalkRay would meet
// them: a ray inside that box finds its leaves among these. The leaf of `skip` (the caster's
// own body, which its rays ignore) is left out.
void GatherLeaves(const btDbvtBroadphase& bp, const btVector3& lo, const btVector3& hi,
                  const btCollisionObject* skip, std::vector<const btDbvtNode*>& out,
                  std::vector<const btDbvtNode*>& stack) {
    out.clear();
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& tree : bp.m_sets) {
        if (!tree.m_root) continue;
        stack.clear();
        stack.push_back(tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (!Intersect(node->volume, box)) continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            } else if (static_cast<const btBroadphaseProxy*>(node->data)->m_clientObject != skip) {
                out.push_back(node);
            }
        }
    }
}

}  // namespace

void PhysicsWorld::Impl::GatherRayLeaves(const glm::vec3& lo, const glm::vec3& hi, const BodyRec* skip,
                                         std::vector<const btDbvtNode*>& out) const {
    GatherLeaves(*broadphase, ToBt(lo), ToBt(hi), skip ? skip->body.get() : nullptr, out, rayStack);
}

bool PhysicsWorld::Impl::Ray(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                             float maxDistance, std::uint32_t layerMask, bool hitTriggers,
                             const BodyRec* ignore, const std::vector<const btDbvtNode*>* leaves) const {
    float len = glm::length(direction);
    if (len <= 0 || !(maxDistance > 0)) return false;
    glm::vec3 dir = direction / len;
    float dist = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    RayCandidates cb;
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
    if (leaves) {
        // The leaves gathered for a box around this ray: the ones the walk would reach are those
        // the ray crosses, in the same order.
        btVector3 bounds[2];
        for (const btDbvtNode* leaf : *leaves) {
            bounds[0] = leaf->volume.Mins();
            bounds[1] = leaf->volume.Maxs();
            btScalar tmin = 1, lambdaMin = 0;
            if (btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, bounds, tmin, lambdaMin,
                           cb.m_lambda_max))
                cb.process(static_cast<btDbvtProxy*>(leaf->data));
        }
    } else {
        for (const btDbvt& tree : broadphase->m_sets) WalkRay(tree, from, cb, rayStack);
    }
    if (hitTriggers)
        for (const btDbvt& tree : triggerTree->m_sets) WalkRay(tree, from, cb, rayStack);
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
