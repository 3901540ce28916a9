#pragma once
// Colliders give an object its shape for contacts and ray casts. Without a body above them they
// are static; under a body they move with it. A trigger reports what passes through it and
// stops nothing. The shape fields may be changed at any time; the world rebuilds the shape
// before its next step.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace eng {

namespace physics_detail {
struct ColliderRec;
}

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Terrain, Mesh };

    bool isTrigger = false;
    // Friction against other colliders, 0..1 and more; the larger of a pair wins.
    float friction = 0.6f;

    Collider();
    ~Collider() override;

    // The body this collider moves with, if any.
    Rigidbody* attachedRigidbody() const;
    // World-space axis-aligned bounds of the shape as it is now.
    Bounds bounds() const;

    virtual Kind kind() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Bounds of the shape in the collider's own frame (before its transform).
    virtual Bounds LocalBounds() const = 0;

private:
    friend class PhysicsWorld;
    physics_detail::ColliderRec* rec_ = nullptr;
};

}  // namespace eng
