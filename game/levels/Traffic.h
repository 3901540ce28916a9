#pragma once
// A stop volume in front of an AI car on a path: the car waits while the player, or another AI
// car, is in the volume, and drives on once the last of them has left.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class PathFollower;
}  // namespace eng

class Traffic : public eng::Component {
public:
    eng::Ref<eng::PathFollower> traffic;  // the car's path mover, taken from Traffic_car
    eng::Ref<eng::GameObject> Traffic_car;

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    // A blocker switched off or destroyed inside the volume never leaves it: it stops counting.
    void FixedUpdate() override;

private:
    void ResumeIfClear();
    std::vector<eng::Ref<eng::Collider>> blockers_;  // in the volume now
};
