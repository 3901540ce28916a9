#pragma once
// Lifts the frame-rate cap on its first frame, so the phone draws as fast as it can.
#include "engine/core/Component.h"

class FRAMERATE : public eng::Component {
public:
    static constexpr int kTargetFrameRate = 600;

    void Start() override;
};
