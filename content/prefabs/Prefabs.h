#pragma once
#include <glm/glm.hpp>

namespace eng {
class Engine;
class GameObject;
}

namespace content {
// The catalogue's drivable vehicles, registered under the names the catalogue uses.
void RegisterDrivableVehicles(eng::Engine& engine);
// Gives a ground object the static collider vehicles drive on.
void MakeDrivableGround(eng::GameObject& ground, glm::vec3 size);
}
