#pragma once
// A walking figure on the arrow keys: left and right turn it, up walks, down backs up, right
// shift slows it to a third.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Animator;
class Rigidbody;
}  // namespace eng

class StickManController : public eng::Component {
public:
    static constexpr float kSlowDivisor = 3;

    std::string Forward = "up";
    std::string Backward = "down";
    std::string Left = "left";
    std::string Right = "right";
    std::string Slow = "right shift";
    float TurnSpeed = 360;  // degrees per second
    float MoveSpeed = 10;   // m/s
    eng::Ref<eng::Rigidbody> Physic;
    eng::Ref<eng::Animator> Animation;  // float parameter "Speed"

    void Update() override;
};
