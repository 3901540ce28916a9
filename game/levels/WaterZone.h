#pragma once
// A stretch of shallow water: a flat box in the object's own frame, from its surface down to the
// bed and a hand's breadth above the surface (a wheel standing in it). Nothing solid: the trucks
// ask it whether a tyre's contact lies in the water and splash and slow down there themselves.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class WaterZone : public eng::Component {
public:
    static constexpr float kAboveSurface = 0.35f;  // m above the surface that still counts as wet

    glm::vec2 size{10, 10};  // m across (x) and along (z), centred on the object
    float depth = 1;         // m from the surface (the object's y) down to the bed

    // Whether a world point lies in this water.
    bool Contains(glm::vec3 world) const;
    // The live water a world point lies in, or null.
    static WaterZone* At(glm::vec3 world);

    void OnEnable() override;
    void OnDisable() override;
};
