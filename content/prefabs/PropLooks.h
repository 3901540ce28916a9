#pragma once
// The looks of the scenery pieces: trees of several kinds, boulders with irregular shapes, logs,
// fences, trail signs and coins, built from the renderer's meshes with textured materials. Looks only:
// colliders and behaviour are the caller's.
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
// A felled trunk `length` long along the object's x and `diameter` thick, centred on the object:
// bark round it, pale cut ends with rings, a broken branch or two.
void LogLook(eng::GameObject& log, float length, float diameter, int seed);
// A run of split-rail fence `length` long along the object's x, standing on its origin: posts
// about every 2.5 m, two rails between them, each post a little off true.
void FenceLook(eng::GameObject& fence, float length, int seed);
// A trail sign standing on the object's origin, facing -z (towards a truck driving +z): a post
// and a board with a chevron pointing to the object's +x when `arrowRight`, else to -x.
void SignLook(eng::GameObject& sign, bool arrowRight);

// A gold coin standing on edge, `diameter` across; it spins when the caller adds a spinner.
void CoinLook(eng::GameObject& coin, float diameter);

}  // namespace content
