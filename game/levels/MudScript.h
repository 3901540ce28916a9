#pragma once
// The far side of a mud pit: leaving it gives the truck its base torque back, unless power mode
// is on (then the torque stays as power mode set it).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class CarController;
}
class CustomScript;

class MudScript : public eng::Component {
public:
    static constexpr int kLookupFrames = 3;

    eng::Ref<eng::CarController> carController;
    float initialTorque = 0;

    void Start() override;
    void Update() override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    int counter = 0;
    eng::Ref<CustomScript> CS;
};
