#pragma once
// A small overlay for the rating flow that keeps play paused until OK is pressed.
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

class IOSRateMenuSupportManager : public eng::Component {
public:
    static constexpr float kTimerRate = 1.2f;  // timer units per second of real time

    eng::Ref<eng::Text> txt_Loading;
    eng::Ref<eng::Text> txt_Ok;
    float timer = 1;

    void Start() override;
    void Update() override;
    void okButtonCLicked();
};
