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
constexpr int kSparksPerKnock = 40;
constexpr float kSparkLift = 1.2f;  // how much more up than back the sparks fly
// Slack for the rounding of a frame's length: a 1/60 s frame is one tick exactly.
constexpr float kTickSlack = 1e-4f;

// Adds a frame's worth of `perTick` particles to `carry` and takes out the whole ones.
int TakeWhole(float& carry, int perTick, float dt) {
    carry += float(perTick) * dt * VehicleEffects::kWheelTicks;
    const int whole = int(carry + kTickSlack);
    carry = std::max(0.0f, carry - float(whole));
    return whole;
}
}  // namespace

void VehicleEffects::Update() {
    const float dt = float(eng::Time::deltaTime());
    if (dt <= 0) return;  // paused: nothing moves
    if (!lookedUp_) {
        lookedUp_ = true;
        car_ = GetComponent<eng::CarController>();
        for (eng::WheelCollider* wheel : gameObject().GetComponentsInChildren<eng::WheelCollider>(true))
            wheels_.emplace_back(wheel);
        carry_.assign(wheels_.size(), Carry{});
    }
    eng::CarController* car = car_.get();
    const float speed = car ? car->speed() * kKmhToMs : 0;
    const float accel = started_ ? (std::abs(speed) - std::abs(lastSpeed_)) / dt : 0;
    const bool running = car && car->engineRunning;
    // A cold engine coughs out a cloud as it catches; one already running when the vehicle
    // comes into play (the highway's) does not.
    const bool caught = started_ && running && !wasRunning_;
    lastSpeed_ = speed;
    started_ = true;
    wasRunning_ = running;

    if (eng::ParticleSystem* smoke = exhaust.get()) {
        const float pull = std::clamp(accel / kPullAcceleration, 0.0f, 1.0f);
        smoke->rate = running ? kIdleSmoke + kPullSmoke * pull : 0;
        if (caught) smoke->Emit(kStartPuffs);
    }

    eng::ParticleSystem* thrown = dust.get();
    eng::ParticleSystem* wet = splash.get();
    if (!thrown && !wet) return;
    for (std::size_t w = 0; w < wheels_.size(); ++w) {
        eng::WheelCollider* wheel = wheels_[w].get();
        Carry& carry = carry_[w];
        eng::WheelHit hit;
        if (!wheel || !wheel->isActiveAndEnabled() || !wheel->GetGroundHit(hit)) {
            carry = {};  // in the air: a landing starts afresh
            continue;
        }
        const bool spinning =
            std::abs(hit.forwardSlip) > kSlipForSpray || std::abs(hit.sidewaysSlip) > kSideSlipForSpray;
        if (WaterZone::At(hit.point)) {
            // In water a wheel throws spray, never dust: up and out to both sides of the tyre.
            carry.dust = 0;
            const int drops = TakeWhole(carry.splash, SplashDrops(std::abs(speed), spinning), dt);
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
        carry.splash = 0;
        const bool rolling = dryGround && std::abs(speed) > kDustSpeed;
        if (!spinning && !rolling) {
            carry.dust = 0;
            continue;
        }
        // Mud off a spinning tyre, dust off a fast one.
        const int puffs = TakeWhole(carry.dust, spinning ? kSprayPerWheel : kDustPerWheel, dt);
        if (!thrown || puffs == 0) continue;
        // Thrown backwards off the tyre, with the truck's own motion.
        thrown->transform().setPosition(hit.point + hit.normal * 0.15f);
        thrown->inheritVelocity =
            hit.forwardDir * (-std::abs(hit.forwardSlip) * 4.0f) + glm::vec3(0, 1.5f, 0);
        thrown->Emit(puffs);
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
    const glm::vec3 at = collision.contacts.front().point;
    // Struck off what was hit, up and back over the vehicle: into a wall or the rock they would
    // vanish, and the chase view sees them fly up past the cab and out to the sides.
    glm::vec3 away = transform().position() - at;
    away.y = 0;
    away = glm::length(away) > 1e-3f ? glm::normalize(away) : glm::vec3(0);
    burst->direction = burst->transform().InverseTransformDirection(away + glm::vec3(0, kSparkLift, 0));
    burst->transform().setPosition(at);
    burst->Emit(kSparksPerKnock);
}
