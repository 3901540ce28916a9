#include "game/match/VehicleEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/vehicle/CarController.h"

namespace {
constexpr float kKmhToMs = 1.0f / 3.6f;
constexpr float kPullAcceleration = 2;  // m/s2 that counts as pulling hard
constexpr int kSparksPerKnock = 24;
}  // namespace

void VehicleEffects::Update() {
    const float dt = float(eng::Time::deltaTime());
    if (dt <= 0) return;  // paused: nothing moves
    if (!lookedUp_) {
        lookedUp_ = true;
        car_ = GetComponent<eng::CarController>();
        for (eng::WheelCollider* wheel : gameObject().GetComponentsInChildren<eng::WheelCollider>(true))
            wheels_.emplace_back(wheel);
    }
    eng::CarController* car = car_.get();
    const float speed = car ? car->speed() * kKmhToMs : 0;
    const float accel = started_ ? (std::abs(speed) - std::abs(lastSpeed_)) / dt : 0;
    lastSpeed_ = speed;
    started_ = true;

    if (eng::ParticleSystem* smoke = exhaust.get()) {
        const bool running = car && car->engineRunning;
        const float pull = std::clamp(accel / kPullAcceleration, 0.0f, 1.0f);
        smoke->rate = running ? kIdleSmoke + kPullSmoke * pull : 0;
    }

    eng::ParticleSystem* thrown = dust.get();
    if (!thrown) return;
    for (const auto& ref : wheels_) {
        eng::WheelCollider* wheel = ref.get();
        if (!wheel || !wheel->isActiveAndEnabled()) continue;
        eng::WheelHit hit;
        if (!wheel->GetGroundHit(hit)) continue;
        const bool spinning =
            std::abs(hit.forwardSlip) > kSlipForSpray || std::abs(hit.sidewaysSlip) > kSideSlipForSpray;
        const bool rolling = dryGround && std::abs(speed) > kDustSpeed;
        if (!spinning && !rolling) continue;
        // Thrown backwards off the tyre, with the truck's own motion.
        thrown->transform().setPosition(hit.point + hit.normal * 0.15f);
        thrown->inheritVelocity =
            hit.forwardDir * (-std::abs(hit.forwardSlip) * 4.0f) + glm::vec3(0, 1.5f, 0);
        thrown->Emit(spinning ? kSprayPerWheel : 1);
    }
}

void VehicleEffects::OnCollisionEnter(const eng::Collision& collision) {
    eng::ParticleSystem* burst = sparks.get();
    if (!burst || glm::length(collision.relativeVelocity) < kSparkSpeed || collision.contacts.empty()) return;
    burst->transform().setPosition(collision.contacts.front().point);
    burst->Emit(kSparksPerKnock);
}
