#pragma once
// Stands in for the driver of a recorded run (the autopilot) when it is played back: in the very
// place of the frame where the driver published its input, it plays the recorded publishes.
#include "engine/core/Component.h"

class ReplayDriver : public eng::Component {
public:
    void Update() override;
};
