#pragma once
// The frame-rate readout: the mean rate over each interval, with the graphics level in front
// ("Q2FPS = 59.94"), written into the text on the same object. The first frame already shows a
// reading. While the game is paused the readout holds its last value.
#include "engine/core/Component.h"

class FPSCSHARP : public eng::Component {
public:
    float updateInterval = 0.5f;  // s
    float accum = 0;              // sum of the per-frame rates in this interval
    float frames = 0;             // frames in this interval
    float timeleft = 0;           // s left in this interval

    void Update() override;
};
