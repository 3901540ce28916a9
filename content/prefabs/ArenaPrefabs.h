#pragma once
// The arena's templates: the AI cars that chase the player, light to heavy, and the pieces the
// arena is built of (the raised platform, its ramps and blocks).
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Prefab.h"

namespace eng {
class GameObject;
}

namespace content {

// The AI cars, one template per kind, lightest first. Each is the kit's car with its AI driver
// and the arena's out-of-the-match watch; none is tagged "Player".
std::vector<eng::PrefabRef> ArenaAiCars();
inline constexpr const char* kArenaCarTag = "ArenaCar";

// A slab of the platform: a static box `size` across whose top is at the object's origin.
void ArenaSlab(eng::GameObject& go, glm::vec3 size, glm::vec4 colour);
// A ramp `size` across (width, rise, run), climbing towards +z from the object's origin.
void ArenaRamp(eng::GameObject& go, glm::vec3 size);
// A concrete block standing on the object's origin.
void ArenaBlock(eng::GameObject& go, glm::vec3 size);

}  // namespace content
