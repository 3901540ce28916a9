#pragma once
// Puts a wheeled vehicle together on an object: the body box, the rigid body, axles of
// WheelColliders on child objects and a CarController that drives them. Vehicle templates,
// tests and the drive test build their cars with it.
#include <glm/glm.hpp>

#include "engine/vehicle/CarController.h"

namespace eng {

class GameObject;

struct VehicleSpec {
    float mass = 1500;                     // kg
    glm::vec3 bodySize{1.8f, 1.0f, 4.2f};  // m; the box sits on the wheel pivots
    float wheelRadius = 0.4f;              // m
    float track = 1.6f;                    // m between left and right wheels
    float wheelBase = 2.6f;                // m between the front axle and the last rear axle
    int rearAxles = 1;
    float suspensionDistance = 0.3f;     // m
    float spring = 0;                    // N/m per wheel; 0: carries the mass at a third of the travel
    float damper = 0;                    // N·s/m per wheel; 0: about 0.4 of critical
    float centerOfMassHeight = 0.3f;     // m above the wheel pivots
    float forceAppPointDistance = 0.1f;  // m above the tyre contact where the grip acts
    float engineTorque = 2000;
    DriveLayout driveLayout = DriveLayout::RWD;
};

CarController& AssembleVehicle(GameObject& root, const VehicleSpec& spec);

}  // namespace eng
