#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};  // in the object's frame (m)
    glm::vec3 size{1.0f};    // edge lengths in the object's frame (m), scaled by the transform

    Kind kind() const override { return Kind::Box; }

protected:
    Bounds LocalBounds() const override { return {center, glm::abs(size) * 0.5f}; }
};

}  // namespace eng
