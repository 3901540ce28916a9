#pragma once
// Static ground from a height grid: `resolutionX` × `resolutionZ` samples spread over `size`
// metres, starting at the object's position and running along +x and +z.
#include "engine/physics/Collider.h"

namespace eng {

class TerrainCollider : public Collider {
public:
    int resolutionX = 2;
    int resolutionZ = 2;
    glm::vec2 size{100.0f, 100.0f};  // x and z extent (m)
    std::vector<float> heights;      // row by row along z, each row along x (m)

    // Height at a local (x, z) position, interpolated as the collision surface is.
    float SampleHeight(float x, float z) const;

    Kind kind() const override { return Kind::Terrain; }

protected:
    Bounds LocalBounds() const override;
};

}  // namespace eng
