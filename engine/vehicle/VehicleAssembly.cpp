/*
 * Builds a drivable vehicle on an existing object from the numbers in a spec. The box, rigid body
 * and controller go on the root; each wheel gets its own child object and is then listed in the
 * controller with a flag for the front axle. The spring and damper are worked out once, before the
 * wheel loop, and shared by all wheels.
 */
#include "engine/vehicle/VehicleAssembly.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

CarController& AssembleVehicle(GameObject& root, const VehicleSpec& spec) {
    auto& body = root.AddComponent<BoxCollider>();
    body.size = spec.bodySize;
    // Raised by half its height, so the bottom of the box is level with the wheel pivots at y = 0.
    body.center = {0, spec.bodySize.y * 0.5f, 0};
    auto& rb = root.AddComponent<Rigidbody>();
    rb.mass = spec.mass;
    rb.drag = 0.01f;
    rb.angularDrag = 0.05f;
    rb.setCenterOfMass({0, spec.centerOfMassHeight, 0});
    auto& car = root.AddComponent<CarController>();
    car.rigid = &rb;
    car.engineTorque = spec.engineTorque;
    car.driveLayout = spec.driveLayout;

    // At least one rear axle is forced, which also keeps axles - 1 below from being zero.
    int axles = 1 + std::max(1, spec.rearAxles);
    int wheelCount = axles * 2;
    float g = 9.81f;
    float perWheel = spec.mass * g / float(wheelCount);
    // With the default spec each wheel carries 1500 * 9.81 / 4 = 3679 N, and a third of the travel
    // is 0.1 m, giving about 36788 N/m. A derived spring needs a suspensionDistance above zero.
    float spring = spec.spring > 0 ? spec.spring : perWheel / (spec.suspensionDistance / 3.0f);
    // Critical damping is 2 * sqrt(k * m), so the factor 0.8 is 0.4 of it: about 2971 for the
    // default spec.
    float damper = spec.damper > 0 ? spec.damper : 0.8f * std::sqrt(spring * spec.mass / float(wheelCount));
    for (int a = 0; a < axles; ++a) {
        bool front = a == 0;
        // Rear axles are spaced evenly behind the front one: a wheel base of 2.6 with two rear
        // axles gives z = 1.3, 0 and -1.3.
        float z = front ? spec.wheelBase * 0.5f
                        : spec.wheelBase * 0.5f - spec.wheelBase * float(a) / float(axles - 1);
        for (float side : {-1.0f, 1.0f}) {
            // Only axles after the first rear one get a number, as in RearLeftWheel and
            // RearLeftWheel2.
            GameObject& go = root.scene().CreateGameObject(std::string(front ? "Front" : "Rear") +
                                                           (side < 0 ? "Left" : "Right") + "Wheel" +
                                                           (a > 1 ? std::to_string(a) : ""));
            go.transform().SetParent(&root.transform(), false);
            go.transform().setLocalPosition({side * spec.track * 0.5f, 0, z});
            auto& wc = go.AddComponent<WheelCollider>();
            wc.radius = spec.wheelRadius;
            wc.suspensionDistance = spec.suspensionDistance;
            wc.suspensionSpring.spring = spring;
            wc.suspensionSpring.damper = damper;
            wc.forceAppPointDistance = spec.forceAppPointDistance;
            car.wheels.push_back({&wc, nullptr, front});
        }
    }
    return car;
}

}  // namespace eng
