#include "engine/vehicle/SuspendedWheel.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/WheelSpin.h"

namespace eng {

void SuspendedWheel::Start() {
    if (started_) return;
    restY_ = transform().localPosition().y;
    started_ = true;
}

float SuspendedWheel::lift() const {
    return transform().localPosition().y - restY_;
}

void SuspendedWheel::LateUpdate() {
    if (!started_) Start();
    WheelCollider* wc = wheel.get();
    Transform* look = transform().parent();
    if (!wc || !look) return;
    glm::vec3 centre;
    glm::quat rotation;
    wc->GetWorldPose(centre, rotation);
    // The physics tyre's lowest point in the look's space; the look was built with its tyres on
    // the look's y = 0 at the suspension's rest, so the drawn wheel stands that much higher or
    // lower. The travel bounds it: a tyre pressed past the bump stop, or a frame of a wheel that
    // has just left the ground, never lifts the wheel into the arch.
    const float contact = look->InverseTransformPoint(centre).y - wc->radius;
    const float travel = std::max(0.0f, wc->suspensionDistance);
    // A body held still (a truck waiting at the start, a model on the showroom's stand) rests on
    // its wheels: they stay where the look was built instead of hanging out as in the air. So do
    // wheels the physics does not simulate at all (no body attached to them).
    const Rigidbody* body = wc->attachedRigidbody();
    const bool held = !body || body->isKinematic;
    const float y = restY_ + (held ? 0.0f : std::clamp(contact, -travel, travel));
    glm::vec3 p = transform().localPosition();
    transform().setLocalPosition({p.x, y, p.z});
    // The cylinder lies along x in the look (rotated at build), as in WheelSpin.
    transform().setLocalRotation(glm::inverse(look->rotation()) * rotation *
                                 Transform::FromEuler({0, 0, 90}));
}

int LinkWheelLooks(GameObject& vehicle, GameObject& look) {
    std::vector<WheelCollider*> wheels = vehicle.GetComponentsInChildren<WheelCollider>(true);
    if (wheels.empty()) return 0;
    int linked = 0;
    for (WheelSpin* spin : look.GetComponentsInChildren<WheelSpin>(true)) {
        const glm::vec3 at = vehicle.transform().InverseTransformPoint(spin->transform().position());
        WheelCollider* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (WheelCollider* wc : wheels) {
            const glm::vec3 w = vehicle.transform().InverseTransformPoint(wc->transform().position());
            if ((w.x < 0) != (at.x < 0)) continue;  // a wheel follows one on its own side
            const float d = std::abs(w.z - at.z);
            if (d < bestDistance) bestDistance = d, best = wc;
        }
        if (!best) continue;
        auto& follow = spin->gameObject().AddComponent<SuspendedWheel>();
        follow.wheel = best;
        spin->setEnabled(false);
        ++linked;
    }
    return linked;
}

}  // namespace eng
