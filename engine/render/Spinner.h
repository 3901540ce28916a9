#pragma once
// Turns its object steadily about its own up axis: coins and pickups that catch the eye. Purely
// visual, in game time, so it stops while the game is paused.
#include "engine/core/Component.h"

namespace eng {

class Spinner : public Component {
public:
    float degreesPerSecond = 120;
    float bobHeight = 0.12f;  // m the object rises and falls
    float bobPeriod = 1.6f;   // s

private:
    float angle_ = 0;
    float phase_ = 0;
    float baseY_ = 0;
    bool started_ = false;

public:
    void LateUpdate() override;
};

}  // namespace eng
