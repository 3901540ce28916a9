#pragma once
// A tank hull on two tracks, each track a row of WheelColliders. Throttle drives both tracks,
// steering drives them against each other so the hull turns on the spot. Every frame it places
// the track wheel models, watches for an overturn, and then reads the stored "ControllerType":
// not 0 steers by tilt, 0 by the on-screen controls.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/WheelCollider.h"
#include "engine/vehicle/DriverInput.h"
#include "engine/vehicle/Overturn.h"

namespace eng {

class Rigidbody;

class TankController : public Component {
public:
    static constexpr const char* kControllerTypeKey = "ControllerType";

    std::vector<Ref<WheelCollider>> leftTrack, rightTrack;
    std::vector<Ref<Transform>> leftModels, rightModels;  // track wheel meshes, by index
    Ref<Rigidbody> rigid;
    float engineTorque = 6000;  // N·m per track at full throttle
    float brakeTorque = 4000;   // N·m per wheel
    float maxSpeed = 50;        // km/h
    bool canControl = true;
    bool engineRunning = true;
    bool externalController = false;
    bool autoReset = true;
    DriverInput input;
    bool steeringByTilt = false;  // as read from "ControllerType" this frame
    std::function<void(TankController&)> onOverturned;
    OverturnWatch overturn;

    TankController();
    float speed() const { return speed_; }  // km/h along the hull's forward axis

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    float speed_ = 0;
};

}  // namespace eng
