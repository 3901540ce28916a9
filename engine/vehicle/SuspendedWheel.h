#pragma once
// A drawn wheel that follows its physics wheel: it rides up and down with the suspension, rolls
// at the wheel's own spin (so a wheel spinning in mud shows it) and steers with it. The look
// keeps its own place along and across the body; only the height comes from the suspension, so
// the drawn tyre touches the ground where the physics tyre does. Replaces the look's WheelSpin,
// which can only guess the roll from how the body moves.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

class WheelCollider;

class SuspendedWheel : public Component {
public:
    Ref<WheelCollider> wheel;

private:
    float restY_ = 0;  // the look's height when built, its tyre standing on the look's ground
    bool started_ = false;

public:
    void Start() override;
    void LateUpdate() override;

    // How far the drawn wheel has moved up from where it was built (m); negative hangs down.
    float lift() const;
};

// Gives every drawn wheel under `look` (each with a WheelSpin) the physics wheel of `vehicle`
// nearest to it on its side, and hands its motion over from the WheelSpin. Returns how many it
// linked.
int LinkWheelLooks(GameObject& vehicle, GameObject& look);

}  // namespace eng
