#pragma once
#include <glm/glm.hpp>
#include <string_view>

#include "engine/core/Prefab.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace content {
// The catalogue's drivable vehicles, registered under the names the catalogue uses.
void RegisterDrivableVehicles(eng::Engine& engine);
// The look alone of the drivable vehicle `prefabName` under `root`, at the body's pivot as the
// vehicle has it: no body, no collider, nothing that drives (the ghost truck).
void BuildVehicleGhostLook(eng::GameObject& root, std::string_view prefabName);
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
}  // namespace content
