#pragma once
// Holds a projector under a vehicle pointing straight down and turned with the vehicle's heading,
// whatever the vehicle's pitch and roll: the soft shadow patch on it stays flat on the ground.
#include "engine/core/Component.h"

class KDX_ProjectorRotation : public eng::Component {
public:
    static constexpr float kDown = 90;  // degrees of pitch: forward points at the ground

    void Update() override;
};
