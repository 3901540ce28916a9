#pragma once
// A stuck zone: the truck that drives in without power mode is left with almost no torque,
// until the tow hook or power mode gets it out.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class CarController;
}
class CustomScript;

class HookDetector : public eng::Component {
public:
    static constexpr float kStuckTorque = 10;
    static constexpr int kLookupFrames = 3;

    eng::Ref<eng::CarController> carController;
    float initialTorque = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;

private:
    int counter = 0;
    eng::Ref<CustomScript> CS;
};
