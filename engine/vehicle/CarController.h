#pragma once
// The car controller: an engine with a speed range and torque, a gearbox (forward gears from 0,
// reverse as -1, neutral, automatic or by hand), the drive layout that shares the torque out to
// the wheels, brakes and handbrake, steering that narrows with speed, engine heat, and a watch
// for an overturned vehicle. It drives the WheelColliders it is given. The inputs come from the
// player (keyboard, on-screen controls or tilt) unless an external driver (the AI, a script)
// writes `input` itself.
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/WheelCollider.h"
#include "engine/vehicle/DriverInput.h"
#include "engine/vehicle/Overturn.h"

namespace eng {

class Rigidbody;

// The order is fixed: the game names the first value (front-wheel drive) and the fourth (a
// torque split biased to the rear) by position.
enum class DriveLayout { FWD = 0, RWD = 1, AWD = 2, BIASED = 3 };

struct CarWheel {
    Ref<WheelCollider> collider;
    Ref<Transform> model;  // the wheel's mesh, placed on the collider's pose every frame
    bool front = false;
};

class CarController : public Component {
public:
    static constexpr float kBiasedFrontShare = 0.3f;  // BIASED: 30 % front, 70 % rear

    // ---- setup
    std::vector<CarWheel> wheels;
    Ref<Rigidbody> rigid;  // found on the object when empty

    // ---- engine
    float engineTorque = 2000;  // N·m at the wheels in first gear, all wheels together
    float minEngineRPM = 1000;
    float maxEngineRPM = 7000;
    float engineRPM = 0;  // follows the wheels and the gear
    bool runEngineAtAwake = true;
    bool engineRunning = false;
    float maxspeed = 160;        // km/h; no drive above it
    float maxReverseSpeed = 30;  // km/h

    // ---- gearbox
    std::vector<float> gearRatios{4.0f, 2.6f, 1.8f, 1.35f, 1.05f, 0.85f};
    float finalRatio = 5.5f;
    int currentGear = 0;        // 0.. forward gears, -1 reverse
    bool NGear = false;         // neutral: no torque reaches the wheels
    bool automaticGear = true;  // shifts by engine speed; brake at a stop selects reverse
    // Semi-automatic: the driver picks the direction (forward or reverse gear) and the gearbox
    // never turns the brake at a stop into reverse; with `automaticGear` on it still shifts
    // up and down through the forward gears.
    bool semiAutomaticGear = false;

    // ---- drive and brakes
    DriveLayout driveLayout = DriveLayout::RWD;
    float brakeTorque = 2500;                 // N·m per wheel at full brake
    float handbrakeTorque = 5000;             // N·m per rear wheel
    bool ABS = true, ESP = true, TCS = true;  // switches for the dashboard; the tyre model needs no help

    // ---- steering
    float steerAngle = 40;                   // degrees at a standstill
    float highspeedsteerAngle = 15;          // degrees at `highspeedsteerAngleAtspeed` and above
    float highspeedsteerAngleAtspeed = 100;  // km/h

    // ---- heat (see EngineHeatStep)
    bool useEngineHeat = false;
    float engineHeat = 15;  // degrees, kept between 15 and 120
    float engineHeatRate = 0.8f;
    float engineCoolRate = 20;
    float engineCoolingWaterThreshold = 60;  // degrees

    // ---- control
    // The control switch: may this controller drive the car. Off until the game hands the car
    // over ("EnableController"), so a vehicle on show never drives off.
    bool canControl = false;
    bool externalController = false;  // true: `input` is written by another component
    bool useAccelerometerForSteering = false;
    bool autoReset = true;  // watch for an overturned vehicle
    DriverInput input;      // this frame's input
    bool lowBeamHeadLightsOn = false;
    AudioClipRef hornClip;
    // Called when the vehicle has been overturned for the reset time. While one is attached the
    // kit never resets the vehicle itself.
    std::function<void(CarController&)> onOverturned;
    OverturnWatch overturn;

    CarController();

    float speed() const { return speed_; }  // km/h, signed along the car's forward axis
    void StartEngine();
    void KillEngine();
    void StartStopEngine();
    void GearShiftUp();
    void GearShiftDown();
    // Puts the car back on its wheels a little above where it lies.
    void ResetVehicle();

    // One physics step of the heat model: the four steps in order, dt in seconds.
    static float EngineHeatStep(float heat, float rpm, float dt, float heatRate, float coolRate,
                                float threshold);

    // The first active car controller on an object tagged "Player", if any.
    static CarController* PlayerCar();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void UpdateGearbox(float wheelRpmFromSpeed);
    float SteerAngleNow() const;
    float speed_ = 0;
    float lastShift_ = -10;
};

}  // namespace eng
