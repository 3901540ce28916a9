/*
 * Turns and bobs an object by writing its local rotation and height on each late update.
 */
#include "engine/render/Spinner.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace eng {

void Spinner::LateUpdate() {
    Transform& t = transform();
    // The resting height is read once, before any bob is added, so offsets never pile up.
    if (!started_) {
        baseY_ = t.localPosition().y;
        started_ = true;
    }
    const float dt = float(Time::deltaTime());
    angle_ = std::fmod(angle_ + degreesPerSecond * dt, 360.0f);
    phase_ = std::fmod(phase_ + dt / std::max(bobPeriod, 0.05f), 1.0f);
    t.setLocalEulerAngles({0, angle_, 0});
    glm::vec3 p = t.localPosition();
    p.y = baseY_ + bobHeight * std::sin(phase_ * 6.2831853f);
    t.setLocalPosition(p);
}

}  // namespace eng
