#pragma once
// A stretch of shallow water a truck can drive through: a box about its object (axis-aligned in
// the object's own space) whose top is the water's surface. Wheels that touch ground inside it
// throw a splash; anything that needs to know whether a point is in water asks `At`.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

class WaterSurface : public eng::Component {
public:
    glm::vec3 size{10, 0.02f, 10};  // m; the look's size: the surface is its top face
    // How far below the surface a tyre's contact still counts as in the water. The water looks
    // are flat sheets laid on the ground, so a contact a little under them is on their bed.
    static constexpr float kDepthBelow = 0.6f;   // m
    static constexpr float kHeightAbove = 0.1f;  // m: a contact just over the sheet still wets

    // True when `point` (world) lies within the surface's extent and depth.
    bool Contains(const glm::vec3& point) const;
    // The water whose extent holds `point`, or nothing.
    static const WaterSurface* At(const glm::vec3& point);

    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<WaterSurface*>& active();
};
