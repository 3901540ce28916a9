#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;  // m, scaled by the largest axis of the transform

    Kind kind() const override { return Kind::Sphere; }

protected:
    Bounds LocalBounds() const override { return {center, glm::vec3(radius)}; }
};

}  // namespace eng
