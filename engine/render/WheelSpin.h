#pragma once
// A drawn wheel that rolls and steers with its vehicle, read from how the wheel's parent moves:
// the distance covered turns it about its axle, and the turn rate of the vehicle steers the
// front wheels. Purely visual; the physics wheels live elsewhere.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class WheelSpin : public Component {
public:
    float radius = 0.45f;      // m
    bool steers = false;       // a front wheel
    float maxSteerAngle = 30;  // degrees
    float wheelbase = 3;       // m, front to rear axle, for the steering angle

private:
    glm::vec3 lastPos_{0};
    float lastYaw_ = 0;
    float spin_ = 0;
    float steer_ = 0;
    bool started_ = false;

public:
    void Start() override;
    void LateUpdate() override;

    float spinAngle() const { return spin_; }
    float steerAngle() const { return steer_; }
};

}  // namespace eng
