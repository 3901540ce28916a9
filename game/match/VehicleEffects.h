#pragma once
// What a vehicle throws about as it drives: dust from wheels that spin or slide (and from any
// wheel rolling fast over dry ground), exhaust smoke while the engine runs, thicker when it pulls,
// sparks when the body hits something hard, and a splash from every wheel that runs through
// water. It drives the vehicle's particle emitters from what its wheels, engine and collisions
// do (a cough of smoke as the engine catches); the look builder places the emitters. What the wheels throw is counted per tick of time
// (kWheelTicks a second), not per frame, so a slow window shows as much as a fast phone.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class CarController;
class ParticleSystem;
class WheelCollider;
}  // namespace eng

class VehicleEffects : public eng::Component {
public:
    static constexpr float kSlipForSpray = 0.25f;       // share of a wheel's grip spent beyond the limit
    static constexpr float kSideSlipForSpray = 1.5f;    // m/s across a wheel
    static constexpr float kDustSpeed = 5;              // m/s over dry ground that raises dust
    static constexpr float kSparkSpeed = 6;             // m/s of impact that strikes sparks
    static constexpr float kIdleSmoke = 5;              // puffs a second with the engine idling
    static constexpr float kPullSmoke = 25;             // more puffs a second while speeding up hard
    static constexpr int kStartPuffs = 12;              // puffs at once as the engine catches
    static constexpr int kSprayPerWheel = 2;            // particles a tick from a spinning wheel
    static constexpr int kDustPerWheel = 1;             // particles a tick from a wheel rolling fast on dry ground
    static constexpr float kSplashSpeed = 1.0f;         // m/s through water that throws a splash
    static constexpr float kSplashSpeedPerDrop = 2.5f;  // m/s for each further drop a tick
    static constexpr int kMaxSplashPerWheel = 5;        // drops a tick from one wheel
    static constexpr float kWheelTicks = 60;            // ticks a second of what the wheels throw, whatever the frame rate

    eng::Ref<eng::ParticleSystem> dust;     // thrown from the wheels
    eng::Ref<eng::ParticleSystem> exhaust;  // at the tail pipe
    eng::Ref<eng::ParticleSystem> sparks;   // at a hard knock
    eng::Ref<eng::ParticleSystem> splash;   // from the wheels in water
    bool dryGround = false;                 // the biome raises dust under any fast wheel

private:
    float lastSpeed_ = 0;
    bool started_ = false;
    bool wasRunning_ = false;
    // Looked up once: a vehicle keeps its wheels and its controller (a search per frame cost
    // as much as the physics step with a few vehicles about).
    eng::Ref<eng::CarController> car_;
    std::vector<eng::Ref<eng::WheelCollider>> wheels_;
    // Each wheel's particles not yet thrown: a slow frame throws those of all the ticks it spans,
    // so the spray and the dust are as thick at 10 frames a second as at 60. The fraction left
    // over is kept for the next frame while the wheel goes on throwing the same thing.
    struct Carry {
        float splash = 0;
        float dust = 0;
    };
    std::vector<Carry> carry_;
    bool lookedUp_ = false;

public:
    void Update() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    // Drops a tick (kWheelTicks a second) thrown by a wheel crossing water at `speed` m/s
    // (spinning: it churns the water even standing still).
    static int SplashDrops(float speed, bool spinning);
};
