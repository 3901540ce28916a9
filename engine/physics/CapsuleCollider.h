#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;  // m
    float height = 2.0f;  // m, end to end, caps included
    int direction = 1;    // the long axis: 0 = x, 1 = y, 2 = z

    Kind kind() const override { return Kind::Capsule; }

protected:
    Bounds LocalBounds() const override {
        glm::vec3 e(radius);
        e[direction] = glm::max(radius, height * 0.5f);
        return {center, e};
    }
};

}  // namespace eng
