#pragma once
// A helicopter from the same driver input as a car: throttle climbs and tips the nose down to
// fly forward, brake sinks and tips it back, steering turns and banks. With no input it holds
// its height and levels out. Answers the same control and engine messages as the car.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/vehicle/DriverInput.h"

namespace eng {

class Rigidbody;

class HelicopterController : public Component {
public:
    Ref<Rigidbody> rigid;
    bool canControl = true;
    bool engineRunning = true;
    bool externalController = false;
    DriverInput input;
    float liftPerInput = 0.6f;  // share of the weight added or removed at full throttle or brake
    float maxPitch = 20;        // degrees of nose tilt at full throttle or brake
    float maxRoll = 25;         // degrees of bank at full steer
    float yawRate = 60;         // degrees per second at full steer
    float stability = 6;        // 1/s: how firmly it rights itself
    float engineRPM = 0;

    HelicopterController();
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
};

}  // namespace eng
