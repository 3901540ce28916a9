#pragma once
// Keeps a helicopter's landing skid on the ground: a wheel collider serves as the probe, the
// skid follows where its ray meets the ground (or hangs at full travel in the air), and every
// wheel under the helicopter is held by its brake so the skids do not roll.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class WheelCollider;
}

class KDX_ChopperSledge : public eng::Component {
public:
    static constexpr float kBrakeTorque = 100;  // N·m on every wheel

    eng::Ref<eng::WheelCollider> col;                        // the ground probe
    eng::Ref<eng::Transform> sledge;                         // the skid placed on the ground
    std::vector<eng::Ref<eng::WheelCollider>> allColliders;  // found on the first frame

    void Start() override;
    void Update() override;
};
