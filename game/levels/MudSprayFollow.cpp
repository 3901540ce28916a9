/*
 * Copies the player car's pose onto this object in the late update, shifted 0.4 down and 1.9 back
 * along the truck's own axes.
 */
#include "game/levels/MudSprayFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/vehicle/CarController.h"

void MudSprayFollow::LateUpdate() {
    const eng::CarController* car = eng::CarController::PlayerCar();
    if (!car) return;
    const eng::Transform& truck = car->gameObject().transform();
    transform().setPosition(truck.position() + truck.rotation() * glm::vec3(0, -0.4f, -kSprayBehind));
    transform().setRotation(truck.rotation());
}
