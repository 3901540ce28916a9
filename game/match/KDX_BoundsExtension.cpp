/*
 * Clamps a point into a box axis by axis and builds a box contact test on it.
 */
#include "game/match/KDX_BoundsExtension.h"

#include <glm/common.hpp>

#include "engine/core/Transform.h"

glm::vec3 KDX_BoundsExtension::ClosestPoint(const eng::Bounds& box, const glm::vec3& p) {
    return glm::clamp(p, box.min(), box.max());
}

bool KDX_BoundsExtension::ContainBounds(const eng::Transform& t, const eng::Bounds& bounds,
                                        const eng::Bounds& target) {
    // Equals a full overlap test while `t` lies inside `bounds`; from outside, overlapping boxes
    // can give false.
    return bounds.Contains(ClosestPoint(target, t.position()));
}
