#include "game/match/MatchVehicle.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/vehicle/CameraConfig.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/HelicopterController.h"

namespace match {

namespace {
eng::Rigidbody* Body(const eng::GameObject& vehicle) {
    return vehicle.GetComponent<eng::Rigidbody>();
}
}  // namespace

glm::vec3 CenterOfMass(const eng::GameObject& vehicle) {
    const eng::Rigidbody* body = Body(vehicle);
    return body ? body->worldCenterOfMass() : vehicle.transform().position();
}

// An acceleration over one physics step is that step's change of velocity. The vehicle was created
// this frame and its body joins the world only at the next step, which would drop a force given
// now; a velocity is kept until then, so the push is given as one.
void LaunchPush(eng::GameObject& vehicle, float acceleration) {
    eng::Rigidbody* body = Body(vehicle);
    if (!body) return;
    glm::vec3 dv = vehicle.transform().forward() * (acceleration * eng::Time::fixedDeltaTime());
    body->setVelocity(body->velocity() + dv);
}

void SetHighSpeedSteerAngle(eng::GameObject& vehicle, float degrees) {
    if (auto* car = vehicle.GetComponent<eng::CarController>()) car->highspeedsteerAngle = degrees;
}

void ApplyCameraSettings(eng::GameObject& vehicle) {
    if (auto* config = vehicle.GetComponent<eng::CameraConfig>()) config->SetCameraSettings();
}

bool IsHelicopter(const eng::GameObject& vehicle) {
    return vehicle.GetComponent<eng::HelicopterController>() != nullptr;
}

std::optional<RayHit> RaycastSolid(const eng::GameObject& self, const glm::vec3& origin,
                                   const glm::vec3& direction, float maxDistance) {
    eng::RaycastHit hit;
    auto& world = eng::PhysicsWorld::Of(eng::Engine::Current());
    if (!world.Raycast(origin, direction, &hit, maxDistance, eng::LayerMask::kAll,
                       eng::QueryTriggerInteraction::Ignore, Body(self)))
        return std::nullopt;
    return RayHit{hit.gameObject(), hit.point};
}

std::optional<Wheel> FirstWheel(const eng::GameObject& vehicle) {
    auto* wheel = vehicle.GetComponentInChildren<eng::WheelCollider>(true);
    if (!wheel) return std::nullopt;
    return Wheel{wheel->transform().position(), wheel->radius, wheel->suspensionDistance};
}

}  // namespace match
