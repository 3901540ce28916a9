#include "game/match/MatchVehicle.h"

#include "engine/core/GameObject.h"

namespace match {

bool HasBody(const eng::GameObject&) {
    return false;
}

glm::vec3 BodyVelocity(const eng::GameObject&) {
    return glm::vec3(0.0f);
}

glm::vec3 LocalBodyVelocity(const eng::GameObject&) {
    return glm::vec3(0.0f);
}

glm::vec3 CenterOfMass(const eng::GameObject& vehicle) {
    return vehicle.transform().position();
}

void LaunchPush(eng::GameObject&, float) {}

void SetHighSpeedSteerAngle(eng::GameObject&, float) {}

void ApplyCameraSettings(eng::GameObject&) {}

bool IsHelicopter(const eng::GameObject&) {
    return false;
}

std::optional<RayHit> RaycastSolid(const glm::vec3&, const glm::vec3&, float) {
    return std::nullopt;
}

std::optional<Wheel> FirstWheel(const eng::GameObject&) {
    return std::nullopt;
}

}  // namespace match
