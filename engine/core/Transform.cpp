/*
 * Keeps an object's pose relative to its parent and derives the world pose on demand. Setters
 * write local values and take a fresh stamp; the world matrix is rebuilt when the newest stamp up
 * the parent chain differs from the one it was cached for. World setters convert into the parent's
 * frame and end in the local ones, so the stamping happens there. SetParent changes the links
 * itself and also settles the scene and the active state.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace eng {

// The first stamp is at least 1 while worldStamp_ starts at 0, so the first read of the matrix
// computes it.
Transform::Transform() : stamp_(++clock_) {
    isTransform_ = true;
}

glm::quat Transform::FromEuler(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(const glm::quat& qIn) {
    // Inverse of FromEuler (y * x * z): pitch from the rotated forward's height.
    glm::quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; m[2] is the image of +z (column-major: m[col][row]).
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // The limit lies about 0.8 degrees short of straight up or down. Beyond it cos x is nearly 0,
    // so the terms that tell yaw from roll fade into rounding noise.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    // Brings each angle into 0 up to but not including 360: -90 becomes 270. The second loop is
    // needed after the first as well, since a tiny negative such as -0.000001 plus 360 rounds to
    // exactly 360 and must become 0.
    for (int i = 0; i < 3; ++i) {
        while (deg[i] < 0) deg[i] += 360.0f;
        while (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

// Stamps this transform alone. Children notice through version(), which takes the largest stamp on
// their way to the root.
void Transform::MarkDirty() {
    stamp_ = ++clock_;
}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::setLocalRotation(const glm::quat& q) {
    // Repeated products drift away from unit length, and a quaternion that is not unit length
    // would distort the matrix built from it.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(localRotation_);
}
void Transform::setLocalEulerAngles(const glm::vec3& d) {
    setLocalRotation(FromEuler(d));
}

const glm::mat4& Transform::localToWorldMatrix() const {
    const std::uint64_t v = version();
    if (worldStamp_ != v) {
        // Translation × rotation × scale, written out: the rotation's columns scaled, the
        // position last.
        glm::mat4 local = glm::mat4_cast(localRotation_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = glm::vec4(localPosition_, 1.0f);
        // The recursion refreshes stale ancestors first and stops at the first one whose cache
        // still fits. Callers get a reference to this cache, so its content changes on a read
        // after a later move.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldStamp_ = v;
    }
    return world_;
}
glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorldMatrix()[3]);
}
glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    // Each parent is multiplied on the left, so the innermost rotation applies first. Working from
    // quaternions keeps scale out of the result, which a rotation taken from the world matrix
    // would not.
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return glm::normalize(q);
}
// Multiplies the scales axis by axis and ignores rotations between the levels. Under an unevenly
// scaled parent, a rotated child's real world shape is skewed, and this is only an approximation
// of it.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::setPosition(const glm::vec3& p) {
    setLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p);
}
void Transform::setRotation(const glm::quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    setPosition(p);
    setRotation(q);
}
glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::setEulerAngles(const glm::vec3& d) {
    setRotation(FromEuler(d));
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}
// Rotation only: position and scale are left out, so the length of the vector is kept.
// TransformPoint applies all three.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    // A Self offset is turned by the object's rotation but not scaled, so the distance is in world
    // units.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}
void Transform::Rotate(const glm::vec3& euler, Space space) {
    glm::quat r = FromEuler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}
// Swings the position about the point and turns the object by the same rotation, so it keeps
// facing the same way relative to the point. About the origin and +y, 90 degrees take (0, 0, 1) to
// (1, 0, 0). The axis may have any length but zero.
void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}
void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // Looking along the up vector would make the cross product below nearly zero and its
    // normalisation meaningless. With the default up, this covers looking straight up or down.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // Rotation whose +z is `dir` and whose +y leans to `up` (x = up × z keeps +x on the right).
    glm::vec3 x = glm::normalize(glm::cross(up, dir));
    glm::vec3 y = glm::cross(dir, x);
    glm::mat3 m(x, y, dir);
    setRotation(glm::quat_cast(m));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    return (index >= 0 && index < int(children_.size())) ? children_[index] : nullptr;
}

// Looks at direct children only for each part of the path. When several share a name, a branch
// that fails deeper down is given up and the next is tried: "a/b" finds the b under a second a if
// the first has none. The first match in child order wins.
Transform* Transform::Find(std::string_view path) const {
    std::string_view head = path, rest;
    if (auto slash = path.find('/'); slash != std::string_view::npos) {
        head = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    for (Transform* c : children_) {
        if (c->gameObject().name() == head) {
            if (rest.empty()) return c;
            if (Transform* deeper = c->Find(rest)) return deeper;
        }
    }
    return nullptr;
}

// A transform counts as a child of itself, so SetParent's cycle check also refuses an object as
// its own parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int(it - parent_->children_.begin());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // The world pose and active state must be read before the links change, because all of them
    // depend on the parent chain.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    bool wasActive = gameObject().activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        Scene& from = gameObject().scene();
        Scene& to = newParent->gameObject().scene();
        if (&from != &to) {
            // Moves the whole subtree into the parent's scene.
            std::vector<GameObject*> subtree;
            // The subtree is collected in full before the first object moves. A move to a null
            // parent skips this, and the object stays in its current scene.
            std::vector<Transform*> stack{this};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                subtree.push_back(&t->gameObject());
                for (Transform* c : t->children_) stack.push_back(c);
            }
            for (GameObject* go : subtree) Engine::Current().MoveToScene(*go, to);
        }
    }
    if (worldPositionStays) {
        glm::quat pr = parent_ ? parent_->rotation() : glm::quat(1, 0, 0, 0);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
        localRotation_ = glm::normalize(glm::inverse(pr) * wr);
        // World scale 6 under a parent of scale 2 gives a local scale of 3. The floor of 1e-6
        // avoids dividing by a zero parent scale.
        localScale_ = ws / glm::max(ps, glm::vec3(1e-6f));
        localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(wp, 1.0f)) : wp;
    }
    // Needed even when the local pose is unchanged: if the new parent's stamps are older,
    // version() would stay the same and the matrix cached under the old parent would be kept.
    MarkDirty();
    bool nowActive = gameObject().activeInHierarchy();
    // Reported last, so that whoever reacts finds the new parent, scene and pose in place, and
    // only when the new chain really changed the state.
    if (wasActive != nowActive) Engine::Current().OnActiveChanged(gameObject(), nowActive);
}

}  // namespace eng
