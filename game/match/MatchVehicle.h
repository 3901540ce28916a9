#pragma once
// The few things the match asks of a vehicle's physics body, of ray casts and of the vehicle
// controller kit, in one place, so the rules read without the physics engine's types.
#include <glm/glm.hpp>
#include <optional>

namespace eng {
class GameObject;
}

namespace match {

// World position of the body's centre of mass (the vehicle's position without a body).
glm::vec3 CenterOfMass(const eng::GameObject& vehicle);
// Adds `acceleration` along the body's own forward axis, once, independent of mass.
void LaunchPush(eng::GameObject& vehicle, float acceleration);
// The car controller's steering angle at high speed (degrees).
void SetHighSpeedSteerAngle(eng::GameObject& vehicle, float degrees);
// Asks the vehicle's camera-configuration component, if any, to apply its settings.
void ApplyCameraSettings(eng::GameObject& vehicle);
// Whether the vehicle is driven by the kit's helicopter controller.
bool IsHelicopter(const eng::GameObject& vehicle);

struct RayHit {
    eng::GameObject* object = nullptr;
    glm::vec3 point{0.0f};
};
// The closest solid collider (triggers are passed through) along the ray, on any layer, other
// than those of `self`'s own body (the rays start inside the vehicle).
std::optional<RayHit> RaycastSolid(const eng::GameObject& self, const glm::vec3& origin,
                                   const glm::vec3& direction, float maxDistance);

struct Wheel {
    glm::vec3 position{0.0f};  // world
    float radius = 0;
    float suspensionDistance = 0;
};
// The first wheel among the vehicle's children.
std::optional<Wheel> FirstWheel(const eng::GameObject& vehicle);

}  // namespace match
