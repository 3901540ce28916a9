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
#include "engine/vehicle/CarControllerSettings.h"
#include "engine/vehicle/DriverInput.h"
#include "engine/vehicle/Overturn.h"

namespace eng {

class Rigidbody;

struct CarWheel {
    Ref<WheelCollider> collider;
    Ref<Transform> model;  // the wheel's mesh, placed on the collider's pose every frame
    bool front = false;
};

// The kit's car: its tuning (CarControllerSettings, which it is) and its live state beside it.
class CarController : public Component, public CarControllerSettings {
public:
    // ---- setup
    std::vector<CarWheel> wheels;
    Ref<Rigidbody> rigid;  // found on the object when empty

    // ---- live state
    float engineRPM = 0;  // rpm; follows the wheels and the gear
    bool engineRunning = false;
    int currentGear = 0;    // 0.. forward gears, -1 reverse
    bool NGear = false;     // neutral: no torque reaches the wheels
    float engineHeat = 15;  // degrees, kept between 15 and 120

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

private:
    float speed_ = 0;
    float lastShift_ = -10;

public:
    CarController();

    CarControllerSettings& settings() { return *this; }
    const CarControllerSettings& settings() const { return *this; }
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
};

}  // namespace eng
