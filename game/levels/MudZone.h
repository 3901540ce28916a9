#pragma once
// The drive-test course's mud: heavy and powerless while stuck, then towed out with 8000 extra
// torque in the hot power setting; all back to normal on leaving.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class CarController;
}

class MudZone : public eng::Component {
public:
    static constexpr float kTowTorque = 8000;
    static constexpr float kStuckTorque = 10;
    static constexpr float kMudMass = 12000;  // kg
    static constexpr float kStuckSeconds = 4;
    static constexpr float kMudDrag = 0.6f;  // mud holds the truck back (1/s)

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    static eng::CarController* Car(eng::Collider& c);

    eng::Ref<eng::CarController> car_;
    float mass_ = 0, drag_ = 0, torque_ = 0;
    double enteredAt_ = 0;
    bool towing_ = false;
};
