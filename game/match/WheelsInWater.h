#pragma once
// A truck's tyres in shallow water: every fixed step it finds the wheels whose contact lies in a
// WaterZone, slows the truck by their share (water drags at the tyres and the axles), and tells
// whoever listens when a wheel hits the water, so the looks can throw spray and the sounds splash.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace eng {
class CarController;
class Rigidbody;
}  // namespace eng

class WheelsInWater : public eng::Component {
public:
    static constexpr float kWaterDrag = 0.6f;  // 1/s of the ground speed with every wheel in water

    eng::Ref<eng::CarController> car;  // found on the object when empty
    eng::Ref<eng::Rigidbody> body;     // the same

    // A wheel went into the water: where its tyre meets it (world) and the truck's speed (m/s).
    eng::Event<glm::vec3, float> onWheelEntersWater;

    int wheelsInWater() const { return int(wet_.size()); }
    // The wet tyres' contacts of the last step (world), for spray that follows them.
    const std::vector<glm::vec3>& wetContacts() const { return wet_; }

    void Start() override;
    void FixedUpdate() override;

private:
    std::vector<glm::vec3> wet_;
    std::vector<bool> wasWet_;  // per wheel, last step
};
