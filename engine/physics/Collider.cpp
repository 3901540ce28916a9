/*
 * Ties a collider component to its record in the physics world and answers geometry questions from
 * the shape fields. Enabling adds the record; disabling or destruction removes it, and a non-null
 * rec_ marks it as registered. World bounds come from each shape's local bounds and the transform,
 * so they need no record.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/WorldImpl.h"

namespace eng {

using namespace physics_detail;

Collider::Collider() = default;

Collider::~Collider() {
    // At destruction the engine or its physics world may already be gone, hence the two null
    // checks.
    if (rec_)
        if (auto* e = Engine::TryCurrent())
            if (auto* w = PhysicsWorld::Find(*e)) w->impl().RemoveCollider(rec_);
}

void Collider::OnEnable() {
    if (!rec_) rec_ = PhysicsWorld::Of(Engine::Current()).impl().AddCollider(*this);
}

void Collider::OnDisable() {
    if (!rec_) return;
    if (auto* w = PhysicsWorld::Find(Engine::Current())) w->impl().RemoveCollider(rec_);
    rec_ = nullptr;
}

Rigidbody* Collider::attachedRigidbody() const {
    // The record knows its body directly. Without a live one, the search climbs from the
    // collider's own object and the nearest Rigidbody wins.
    if (rec_ && rec_->body && !rec_->body->dead) return rec_->body->rb;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    Bounds local = LocalBounds();
    const glm::mat4& m = transform().localToWorldMatrix();
    glm::vec3 c = glm::vec3(m * glm::vec4(local.center, 1.0f));
    glm::vec3 e(0.0f);
    // Absolute matrix entries add up each local axis's reach along a world axis. A box with
    // extents of 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * local.extents[j];
    return {c, e};
}

float TerrainCollider::SampleHeight(float x, float z) const {
    int nx = std::max(2, resolutionX), nz = std::max(2, resolutionZ);
    if (heights.size() < std::size_t(nx) * nz) return 0;
    float fx = std::clamp(x / size.x * float(nx - 1), 0.0f, float(nx - 1));
    float fz = std::clamp(z / size.y * float(nz - 1), 0.0f, float(nz - 1));
    // The cell index stops one short of the last sample so that ix + 1 stays valid. With 11
    // samples over 100 m, x = 25 gives cell 2 and fraction 0.5, and x = 100 gives cell 9 and
    // fraction 1.
    int ix = std::min(int(fx), nx - 2), iz = std::min(int(fz), nz - 2);
    float tx = fx - float(ix), tz = fz - float(iz);
    auto h = [&](int i, int k) { return heights[std::size_t(k) * nx + i]; };
    float a = h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * tx;
    float b = h(ix, iz + 1) + (h(ix + 1, iz + 1) - h(ix, iz + 1)) * tx;
    return a + (b - a) * tz;
}

Bounds TerrainCollider::LocalBounds() const {
    float lo = 0, hi = 0;
    if (!heights.empty()) {
        auto [a, b] = std::minmax_element(heights.begin(), heights.end());
        lo = *a, hi = *b;
    }
    // The terrain starts at its corner, not its centre, and size.y is its length along z.
    glm::vec3 mn(0, lo, 0), mx(size.x, hi, size.y);
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

Bounds MeshCollider::LocalBounds() const {
    if (vertices.empty()) return {};
    glm::vec3 mn = vertices.front(), mx = vertices.front();
    for (auto& v : vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

}  // namespace eng
