/*
 * Drives a car after a target or around a loop of waypoints by writing a fresh DriverInput to its
 * CarController in each Update. Start must have found the car, or Update does nothing. When the
 * car stays slow for too long, it backs up for a while before heading for the goal again.
 */
#include "engine/vehicle/AICarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/vehicle/AIWaypointsContainer.h"
#include "engine/vehicle/CarController.h"

namespace eng {

void AICarController::Start() {
    car_ = GetComponent<CarController>();
    if (CarController* car = car_.get()) car->externalController = true;
    if (!waypointsContainer) waypointsContainer = FindObjectOfType<AIWaypointsContainer>();
}

void AICarController::Update() {
    CarController* car = car_.get();
    if (!car) return;
    DriverInput in;
    if (!car->canControl || !car->engineRunning) {
        car->input = in;
        stuckFor_ = 0;
        return;
    }
    // Where to: the chased target, else the current waypoint.
    Transform* goal = nullptr;
    if (AIWaypointsContainer* c = waypointsContainer.get()) {
        goal = c->target.get();
        if (!goal && !c->waypoints.empty()) {
            // Brings the index back into range if the list has become shorter.
            currentWaypoint %= int(c->waypoints.size());
            goal = c->waypoints[std::size_t(currentWaypoint)].get();
            if (goal && glm::distance(goal->position(), transform().position()) < nextWaypointDistance) {
                currentWaypoint = (currentWaypoint + 1) % int(c->waypoints.size());
                goal = c->waypoints[std::size_t(currentWaypoint)].get();
            }
        }
    }
    if (!goal) {
        in.brake = 1;
        car->input = in;
        return;
    }
    glm::vec3 local = transform().InverseTransformPoint(goal->position());
    // 0 is straight ahead along z and positive is towards x: local x = 1, z = 1 gives 45 degrees.
    float angle = glm::degrees(std::atan2(local.x, local.z));
    float dt = Time::deltaTime();
    float speed = std::fabs(car->speed());

    // Handled before the stuck check, so the low speed while backing up does not count as being
    // stuck.
    if (reverseLeft_ > 0) {
        reverseLeft_ -= dt;
        in.brake = 1;  // the automatic gearbox backs up on the brake at a stop
        in.steer = reverseSteer_;
        car->input = in;
        return;
    }
    // With a steerAngle of 40, a goal 20 degrees off gives 0.5 and one beyond 40 gives full lock.
    // The lower limit of 1 prevents a division by zero.
    in.steer = std::clamp(angle / std::max(1.0f, car->steerAngle), -1.0f, 1.0f);
    in.throttle = 1;
    if (std::fabs(angle) > slowDownAngle && speed > 30) {
        in.throttle = 0;
        in.brake = 0.5f;
    }
    // Stuck: pushing but not moving.
    if (speed < stuckSpeed)
        stuckFor_ += dt;
    else
        stuckFor_ = 0;
    if (stuckFor_ > stuckTime) {
        stuckFor_ = 0;
        reverseLeft_ = reverseTime;
        // Opposite lock in reverse swings the nose towards the goal.
        reverseSteer_ = -in.steer;
        if (car->currentGear > 0) car->currentGear = 0;
    }
    car->input = in;
}

}  // namespace eng
