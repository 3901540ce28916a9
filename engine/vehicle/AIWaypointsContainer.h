#pragma once
// The scene's waypoints for AI cars, and the target they chase when one is set (the player in
// an arena). One per scene; AI cars find it on their first frame.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

class AIWaypointsContainer : public Component {
public:
    std::vector<Ref<Transform>> waypoints;
    Ref<Transform> target;  // chased instead of the waypoints while set

    void SetTarget(Transform* t) { target = t; }
};

}  // namespace eng
