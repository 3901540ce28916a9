#pragma once
// Box tests the traffic pool uses to keep a recycled car from landing on top of another.
#include "engine/core/Bounds.h"

namespace eng {
class Transform;
}

class KDX_BoundsExtension {
public:
    // True when the point of `target` closest to `t`'s position lies inside `bounds` (faces count
    // as inside).
    static bool ContainBounds(const eng::Transform& t, const eng::Bounds& bounds, const eng::Bounds& target);
    // The point of `box` nearest to `p` (p itself when it is inside).
    static glm::vec3 ClosestPoint(const eng::Bounds& box, const glm::vec3& p);
};
