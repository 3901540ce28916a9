#pragma once
// What the vehicles look like: bodies, cabins, glass, wheels that roll and steer, and lamps that
// glow with their lights, built from the renderer's primitives so that a truck reads as a truck.
#include <glm/glm.hpp>

namespace eng {
class GameObject;
}

namespace content {

enum class VehicleKind { PickupTruck, OffroadJeep, CargoTruck, MonsterTruck, HeavyHauler, ArmyTank, TrafficCar };

// Builds the visible parts under `root`: facing +z, wheels standing on y = 0. The lamps are
// named "Headlight_L/R" and "Taillight_L/R" and carry their Light components.
void BuildVehicleLook(eng::GameObject& root, VehicleKind kind, glm::vec4 paint);

// A tank shell in flight, and a puff of smoke `size` m across.
void BuildShellLook(eng::GameObject& shell);
void BuildSmokeLook(eng::GameObject& puff, float size);

}  // namespace content
