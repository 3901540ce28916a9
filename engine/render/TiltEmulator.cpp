/*
 * Turns a mouse drag or the steering keys into a sideways lean, then into an acceleration of
 * length one, with a drag taking precedence over the keys.
 */
#include "engine/render/TiltEmulator.h"

#include <algorithm>
#include <cmath>

namespace eng {

void TiltEmulator::PressMouse(float x) {
    dragFrom_ = x;
    dragTo_ = x;
}

void TiltEmulator::MoveMouse(float x) {
    dragTo_ = x;
}

void TiltEmulator::ReleaseMouse() {
    dragFrom_.reset();
}

bool TiltEmulator::Step(float dt, float steerKeys, float width, glm::vec3& acceleration) {
    if (dragFrom_) {
        // The hand holds the phone where it turned it: no easing.
        const float span = std::max(1.0f, width * kFullDrag);
        // In a 1280 pixel window the span is 320, so a drag of 160 pixels gives 0.5 * 0.8 = 0.4 g.
        tilt_ = std::clamp((dragTo_ - *dragFrom_) / span, -1.0f, 1.0f) * kMaxDragTilt;
    } else if (steerKeys != 0 || tilt_ != 0) {
        tilt_ += (steerKeys * kTiltPerKey - tilt_) * std::min(1.0f, kTiltRate * std::max(0.0f, dt));
        // Easing only approaches zero; the snap lets the next idle Step return false.
        if (steerKeys == 0 && std::abs(tilt_) < 1e-3f) tilt_ = 0;
    } else {
        return false;
    }
    acceleration = {tilt_, -std::sqrt(std::max(0.0f, 1 - tilt_ * tilt_)), 0};
    return true;
}

}  // namespace eng
