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
#include "game/levels/WaterZone.h"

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
        splashCarry_.assign(wheels_.size(), 0.0f);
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
    eng::ParticleSystem* wet = splash.get();
    if (!thrown && !wet) return;
    for (std::size_t w = 0; w < wheels_.size(); ++w) {
        eng::WheelCollider* wheel = wheels_[w].get();
        float& carry = splashCarry_[w];
        if (!wheel || !wheel->isActiveAndEnabled()) continue;
        eng::WheelHit hit;
        if (!wheel->GetGroundHit(hit)) continue;
        const bool spinning =
            std::abs(hit.forwardSlip) > kSlipForSpray || std::abs(hit.sidewaysSlip) > kSideSlipForSpray;
        if (WaterZone::At(hit.point)) {
            // In water a wheel throws spray, never dust: up and out to both sides of the tyre.
            carry += float(SplashDrops(std::abs(speed), spinning)) * dt * kSplashTicks;
            const int drops = int(carry);
            carry -= float(drops);
            if (!wet || drops == 0) continue;
            // Out to the wheel's own side, so a truck wades between two sheets of spray.
            const float out =
                glm::dot(wheel->transform().position() - transform().position(), hit.sidewaysDir) < 0 ? -1.0f
                                                                                                      : 1.0f;
            wet->transform().setPosition(hit.point + hit.normal * 0.1f);
            wet->inheritVelocity = hit.forwardDir * (speed * 0.35f) + hit.sidewaysDir * (out * 1.6f) +
                                   hit.normal * (2.2f + std::abs(speed) * 0.25f);
            wet->Emit(drops);
            continue;
        }
        carry = 0;
        if (!thrown) continue;
        const bool rolling = dryGround && std::abs(speed) > kDustSpeed;
        if (!spinning && !rolling) continue;
        // Thrown backwards off the tyre, with the truck's own motion.
        thrown->transform().setPosition(hit.point + hit.normal * 0.15f);
        thrown->inheritVelocity =
            hit.forwardDir * (-std::abs(hit.forwardSlip) * 4.0f) + glm::vec3(0, 1.5f, 0);
        thrown->Emit(spinning ? kSprayPerWheel : 1);
    }
}

int VehicleEffects::SplashDrops(float speed, bool spinning) {
    if (speed < kSplashSpeed && !spinning) return 0;
    const int drops =
        1 + int(std::max(0.0f, speed - kSplashSpeed) / kSplashSpeedPerDrop) + (spinning ? 1 : 0);
    return std::min(drops, kMaxSplashPerWheel);
}

void VehicleEffects::OnCollisionEnter(const eng::Collision& collision) {
    eng::ParticleSystem* burst = sparks.get();
    if (!burst || glm::length(collision.relativeVelocity) < kSparkSpeed || collision.contacts.empty()) return;
    burst->transform().setPosition(collision.contacts.front().point);
    burst->Emit(kSparksPerKnock);
}
