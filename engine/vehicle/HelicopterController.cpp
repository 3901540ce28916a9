/*
 * Flies a rigidbody by force and torque. Update reads the input unless an external driver writes
 * it, and FixedUpdate turns it into lift, pitch, bank and turn. A kinematic body is left alone,
 * and with the engine off neither lift nor torque is applied.
 */
#include "engine/vehicle/HelicopterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarSettings.h"

namespace eng {

HelicopterController::HelicopterController() {
    Answer("EnableController", [this] { canControl = true; });
    Answer("DisableController", [this] { canControl = false; });
    Answer("EnableEngine", [this] { engineRunning = true; });
    Answer("DisableEngine", [this] { engineRunning = false; });
}

void HelicopterController::Awake() {
    if (!rigid) rigid = GetComponent<Rigidbody>();
}

void HelicopterController::Update() {
    if (!externalController)
        input = ReadPlayerInput(CarSettings::Instance().controllerType == ControllerType::Accelerometer);
}

void HelicopterController::FixedUpdate() {
    Rigidbody* rb = rigid.get();
    if (!rb || rb->isKinematic) return;
    float dt = Time::fixedDeltaTime();
    // Runs before the engine check so that the speed also winds down after switching off; the lift
    // does not depend on it.
    engineRPM += ((engineRunning ? 4000.0f : 0.0f) - engineRPM) * std::min(1.0f, dt * 2);
    if (!engineRunning) return;
    DriverInput in = canControl ? input : DriverInput{};
    float g = -PhysicsWorld::Of(Engine::Current()).gravity().y;
    float climb = in.throttle - in.brake;
    // Lift along the rotor: the weight, more or less by the input, less the vertical speed.
    float vy = rb->velocity().y;
    // Full throttle lifts with 1.6 times the weight by default. The vertical speed is damped only
    // when climb is zero, which holds the height.
    float lift = rb->mass * (g * (1 + liftPerInput * climb) - vy * (climb == 0 ? 2.0f : 0.0f));
    glm::vec3 up = transform().up();
    // Dividing by up.y keeps the vertical part equal to the lift when tilted; the floor of 0.3
    // caps the force at steep angles.
    rb->AddForce(up * (lift / std::max(0.3f, up.y)));
    // Attitude: pitch and bank towards what the input asks, turn about the vertical.
    glm::vec3 e = transform().eulerAngles();
    // Maps 350 to -10, so it levels out the short way round.
    auto signedAngle = [](float a) { return a > 180 ? a - 360 : a; };
    float pitch = signedAngle(e.x), roll = signedAngle(e.z);
    float wantPitch = maxPitch * climb;
    float wantRoll = -maxRoll * in.steer;  // bank into the turn
    glm::vec3 w = rb->angularVelocity();
    glm::vec3 right = transform().right(), fwd = transform().forward();
    float k = stability;
    // A spring of k² with damping of 2k settles without overshoot; yaw has no target angle, only a
    // turn rate.
    glm::vec3 alpha = right * (k * k * glm::radians(wantPitch - pitch) - 2 * k * glm::dot(w, right)) +
                      fwd * (k * k * glm::radians(wantRoll - roll) - 2 * k * glm::dot(w, fwd)) +
                      glm::vec3(0, 1, 0) * (k * (glm::radians(yawRate * in.steer) - w.y));
    rb->AddTorque(alpha, ForceMode::Acceleration);
}

}  // namespace eng
