#pragma once
// A simpler heat gauge for a forward-drive button: holding the button adds 10000 torque and
// empties the cooling reserve step by step; letting go takes the torque away and refills it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class CarController;
class Image;
}  // namespace eng
class HookStart;

class CustomScriptP : public eng::Component {
public:
    static constexpr float kDriveTorque = 10000;  // N·m while the button is held
    static constexpr float kFirstStep = 0.2f;     // s before the first step
    static constexpr float kStepEvery = 2;        // s between steps
    static constexpr float kHeatStep = 0.04f;     // reserve lost per step
    static constexpr float kCoolStep = 0.1f;      // reserve regained per step

    eng::Ref<eng::Image> EngineCoolBar;  // the cooling reserve: 1 cool, 0 blown

    void Start() override;
    void HookStartClicked();
    void FWD_on();
    void FWD_off();
    void EngineHeatStart();
    void EngineHeatOff();
    void heatUp();
    void coolDown();

private:
    eng::Ref<eng::CarController> rc;
    eng::Ref<HookStart> hk;
};
