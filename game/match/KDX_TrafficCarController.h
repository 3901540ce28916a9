#pragma once
// One car of the highway traffic. It has no wheel physics: every physics step it sets its
// velocity along its heading, slowing behind a car inside its look-ahead box, changing lane now
// and then with its signals on. A crash stops it with the hazard lights blinking until the pool
// recycles it; each recycling ("OnReAligned") gives it a fresh top speed and a clean state.
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class BoxCollider;
class Light;
class Rigidbody;
}  // namespace eng

class KDX_TrafficCarController : public eng::Component {
public:
    // Stored in scene data: keep the numbers.
    enum class ChangingLines { Straight = 0, Right = 1, Left = 2 };  // Right: larger x
    enum class SignalsOn { Off = 0, Right = 1, Left = 2, All = 3 };

    // The body keeps to the road plane and turns about the vertical only.
    static constexpr float kLinearDrag = 1;
    static constexpr float kAngularDrag = 4;
    static constexpr float kMaxAngularVelocity = 2.5f;  // rad/s
    // The gap to the car ahead: stopped at kStopGap, full speed kStopGap + kGapRange ahead.
    static constexpr float kClearRoad = 50;      // m, what `distance` reads with nobody ahead
    static constexpr float kStopGap = 10;        // m
    static constexpr float kGapRange = 50;       // m
    static constexpr float kSteerRate = 3;       // per second, heading and velocity easing
    static constexpr float kSpinDownRate = 10;   // per second, angular velocity easing
    static constexpr float kLaneChangeYaw = 5;   // degrees
    static constexpr float kAligned = 1 - 1e-7f;  // |cos(half angle)| above which the heading is reached
    static constexpr float kLaneArrival = 0.5f;  // m short of the new lane's marker that counts as there
    static constexpr float kSpeedUpPeriod = 4;   // s between forgetting the measured gap
    static constexpr int kLaneChangeMin = 15, kLaneChangeMax = 45;  // s, drawn from [min, max)
    static constexpr float kSpawnProtection = 0.5f;  // s after recycling that contacts are ignored
    static constexpr float kTopSpeedSpread = 1.5f;   // a run's top speed: base .. base × spread
    // The look-ahead box: a little narrower than the body, from its rear to three lengths ahead.
    static constexpr float kTriggerWidth = 0.98f;
    static constexpr float kTriggerLength = 4;
    static constexpr float kTriggerForward = 1.5f;  // body lengths from the body's centre
    // Lamps.
    static constexpr float kBlinkPeriod = 1;  // s
    static constexpr float kLampRate = 10;    // per second
    static constexpr float kHeadLampNight = 0.5f;
    static constexpr float kBrakeLampOn = 1;
    static constexpr float kBrakeLampNight = 0.3f;
    static constexpr float kWheelSpin = 20;  // degrees per (m/s) per second
    // Engine loop.
    static constexpr float kEngineNear = 2, kEngineFar = 5;  // m
    static constexpr float kEnginePitch = 1.5f;

    eng::Ref<eng::Rigidbody> rigid;
    bool immobilized = false;  // after a crash, until recycled
    eng::Ref<eng::BoxCollider> bodyCollider;
    eng::Ref<eng::BoxCollider> triggerCollider;  // the look-ahead box
    ChangingLines changingLines = ChangingLines::Straight;
    int currentLine = 0;          // lane index, written by the pool
    float maximumSpeed = 10;      // m/s, this run's top speed
    float _maximumSpeed = 10;     // m/s, the base the run's top speed is drawn from
    float desiredSpeed = 0;       // m/s
    float distance = kClearRoad;  // m to the traffic car ahead
    glm::quat steeringAngle{1, 0, 0, 0};
    std::vector<eng::Ref<eng::Transform>> wheelModels;
    float wheelRotation = 0;  // degrees
    std::vector<eng::Ref<eng::Light>> headLights, brakeLights, signalLights;
    bool headlightsOn = false;  // night scenes
    bool brakingOn = false;
    SignalsOn signalsOn = SignalsOn::Off;
    float signalTimer = 0;      // s, 0..1
    float spawnProtection = 0;  // s since the last recycling
    eng::AudioClipRef engineSound;
    eng::Ref<eng::AudioSource> engineSoundSource;

    KDX_TrafficCarController();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    void SpeedUp();
    void ChangeLines();
    void OnReAligned();
    // A crash (the collision contact); ignored in the protection time after recycling.
    void OnHit();

    // The speed the car steers toward with `gap` m to the car ahead and top speed `top`.
    static float DesiredSpeedFor(float gap, float top);

private:
    void BuildTriggerVolume();
    void StartEngineSound();
    void LaneLogic();
    void UpdateLamps(float dt);
    void SpinWheels(float dt);

    int trafficLayer_ = -1;  // the layer whose colliders the gap measurement counts
};
