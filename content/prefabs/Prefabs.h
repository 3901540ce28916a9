#pragma once
#include <glm/glm.hpp>

#include "engine/core/Prefab.h"

namespace eng {
class Engine;
class GameObject;
}

namespace content {
// The catalogue's drivable vehicles, registered under the names the catalogue uses.
void RegisterDrivableVehicles(eng::Engine& engine);
// The template of career level `index` (0..14), registered with the current engine on first use.
// A copy lays the level out from its file on the level's spawn point; without a file it is empty.
eng::PrefabRef CareerLevelPrefab(int index);
inline constexpr int kCareerLevels = 15;
inline constexpr const char* kCoinLabelName = "Coins_add";  // the HUD label a coin shows
// "offroadenv": the scenery round the trails (tree belt, boulders, ridges), registered on first use.
eng::PrefabRef OffroadEnvironmentPrefab();
inline constexpr const char* kOffroadEnvironmentName = "offroadenv";
// Gives a ground object the static collider vehicles drive on.
void MakeDrivableGround(eng::GameObject& ground, glm::vec3 size);
}
