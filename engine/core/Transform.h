#pragma once
// Position, rotation and scale, local to the parent. World axes: +x right, +y up, +z forward;
// a positive yaw turns towards +x. Euler angles are in degrees, applied z, then x, then y.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

enum class Space { World, Self };

class Transform : public Component {
private:
    friend class GameObject;
    friend class Engine;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // Every change of a transform's own pose or parent takes a fresh stamp from one counter shared
    // by all transforms. The world pose has changed since a stamp exactly when some stamp up the
    // parent chain is newer, so moving an object touches that object alone, never its subtree
    // (a traffic car carries some thirty parts, and moves every step).
    std::uint64_t stamp_;
    mutable glm::mat4 world_{1.0f};
    mutable std::uint64_t worldStamp_ = 0;  // the version() that world_ was computed for
    static inline std::uint64_t clock_ = 0;

public:
    Transform();

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    Transform* parent() const { return parent_; }
    // Re-parents; with `worldPositionStays` the world pose is kept. A null parent makes a root
    // object. Moving an object under a parent in another scene moves it into that scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Child by name; "a/b" walks down the hierarchy.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;

    // Changes whenever the world pose of this transform changes (physics watches it).
    std::uint64_t version() const {
        std::uint64_t v = stamp_;
        for (const Transform* p = parent_; p; p = p->parent_) v = p->stamp_ > v ? p->stamp_ : v;
        return v;
    }

    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

private:
    void MarkDirty();
};

}  // namespace eng
