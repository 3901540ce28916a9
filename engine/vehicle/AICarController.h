#pragma once
// Drives a car controller on the same object as a computer driver: towards the waypoint
// container's target when it has one, else along its waypoints. A car that stays stuck backs
// up with the wheel turned the other way and tries again. It drives only while the car's control
// switch is on.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

class CarController;
class AIWaypointsContainer;

class AICarController : public Component {
public:
    Ref<AIWaypointsContainer> waypointsContainer;  // found in the scene when empty
    float nextWaypointDistance = 8;                // m: a waypoint this close counts as reached
    float stuckSpeed = 3;                          // km/h: slower than this while pushing counts as stuck
    float stuckTime = 2;                           // s stuck before backing up
    float reverseTime = 1.5f;                      // s of backing up
    float slowDownAngle = 50;                      // degrees off the target at which it brakes at speed
    int currentWaypoint = 0;
    bool reversing() const { return reverseLeft_ > 0; }
    // Backs straight up for `seconds` now, as after being stuck (a ram that has landed).
    void BackOff(float seconds) {
        reverseLeft_ = seconds;
        reverseSteer_ = 0;
        stuckFor_ = 0;
    }

    void Start() override;
    void Update() override;

private:
    Ref<CarController> car_;
    float stuckFor_ = 0;
    float reverseLeft_ = 0;
    float reverseSteer_ = 0;
};

}  // namespace eng
