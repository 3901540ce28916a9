#pragma once
// The looks of the scenery pieces: trees of several kinds, boulders with irregular shapes, logs
// and coins, built from the renderer's meshes with textured materials. Looks only: colliders
// and behaviour are the caller's.
#include <glm/glm.hpp>

namespace eng {
class GameObject;
}

namespace content {

enum class TreeKind { Pine, Broadleaf, Scrub };

// A tree standing at the object's origin, `height` metres tall, leaves in `leaves`; `seed` varies
// its shape.
void TreeLook(eng::GameObject& tree, TreeKind kind, float height, glm::vec4 leaves, int seed);
// A boulder about `size` across, centred on the object.
void RockLook(eng::GameObject& rock, glm::vec3 size, glm::vec4 colour, int seed);
// A gold coin standing on edge, `diameter` across; it spins when the caller adds a spinner.
void CoinLook(eng::GameObject& coin, float diameter);

}  // namespace content
