/*
 * Works out a wheel's roll and steering from how far its parent moved and turned since the
 * previous LateUpdate, then rebuilds the local rotation from both angles.
 */
#include "engine/render/WheelSpin.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace eng {

namespace {
float Yaw(const Transform& t) {
    glm::vec3 f = t.forward();
    return std::atan2(f.x, f.z);
}
}  // namespace

void WheelSpin::Start() {
    Transform* body = transform().parent();
    if (!body) return;
    lastPos_ = body->position();
    lastYaw_ = Yaw(*body);
    started_ = true;
}

// Calling Start here covers a parent that was missing earlier, so the first step measures no
// movement.
void WheelSpin::LateUpdate() {
    Transform* body = transform().parent();
    if (!body) return;
    if (!started_) Start();
    float dt = Time::deltaTime();
    glm::vec3 pos = body->position();
    float yaw = Yaw(*body);
    float forward = glm::dot(pos - lastPos_, body->forward());
    float dyaw = yaw - lastYaw_;
    // Yaw jumps at half a turn: from 3.1 to -3.1 the difference is -6.2, which becomes about 0.08
    // rad.
    if (dyaw > 3.14159265f) dyaw -= 6.2831853f;
    if (dyaw < -3.14159265f) dyaw += 6.2831853f;
    lastPos_ = pos;
    lastYaw_ = yaw;
    if (radius > 0) spin_ = std::fmod(spin_ + glm::degrees(forward / radius), 360.0f);
    if (steers && dt > 0) {
        // Bicycle model: turn rate = speed / wheelbase * tan(steer).
        float speed = forward / dt;
        // At 10 m/s, 0.5 rad/s and a wheelbase of 3 this is atan(0.15), about 8.5 degrees. Near
        // standstill the division would blow up, so the old angle stays.
        float target =
            std::abs(speed) > 0.5f ? glm::degrees(std::atan(dyaw / dt * wheelbase / speed)) : steer_;
        target = std::clamp(target, -maxSteerAngle, maxSteerAngle);
        steer_ += (target - steer_) * std::min(1.0f, 10.0f * dt);
    }
    // The wheel's cylinder lies along x (rotated at build); roll about x, steer about y.
    transform().setLocalRotation(Transform::FromEuler({0, steer_, 0}) * Transform::FromEuler({spin_, 0, 0}) *
                                 Transform::FromEuler({0, 0, 90}));
}

}  // namespace eng
