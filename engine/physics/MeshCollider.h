#pragma once
// A triangle mesh. Static (or kinematic) meshes collide by their triangles; on a moving body the
// mesh stands in as its convex hull.
#include "engine/physics/Collider.h"

namespace eng {

class MeshCollider : public Collider {
public:
    std::vector<glm::vec3> vertices;     // object frame (m)
    std::vector<std::uint32_t> indices;  // three per triangle

    Kind kind() const override { return Kind::Mesh; }

protected:
    Bounds LocalBounds() const override;
};

}  // namespace eng
