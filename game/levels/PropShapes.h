#pragma once
// The plain box look and box collider that level pieces, and the parts a level fits to the truck,
// are made of.
#include <glm/glm.hpp>

#include "engine/render/Material.h"

namespace eng {
class BoxCollider;
class GameObject;
}  // namespace eng

namespace levels {

// A box mesh of `size` drawn in `colour` with the given look; the material is named after `go`.
void PropLook(eng::GameObject& go, glm::vec3 size, glm::vec4 colour, eng::MaterialLook look);
eng::BoxCollider& PropCollider(eng::GameObject& go, glm::vec3 size, bool trigger, float friction = 0.6f);

}  // namespace levels
