#pragma once
// The three free-roam maps as data: content/data/freeroam/map0.json (offroad), map1.json (forest)
// and map2.json (desert), in the level files' shape (pieces and the autopilot's "route", read
// with ParseCareerLevel), each laid out on its spawn point of the match controller. A map's coins
// go under that map's coin set, which the level controller shows for the chosen map only.
#include <optional>

#include "content/scenes/CareerLevels.h"

namespace content {

inline constexpr int kFreeRoamMaps = 3;

// The map read from its file, or nothing when the file is missing or malformed (logged).
std::optional<CareerLevel> FindFreeRoamMap(int map);

// Builds the map under one "FreeRoamMap:M" object on the spawn point's ground and moves every
// coin under `coinSet` (when given). Coins show `coinLabel` when taken, if any. Returns the root.
eng::GameObject& BuildFreeRoamMap(eng::Scene& scene, const CareerLevel& map, const eng::Transform& spawn,
                                  eng::GameObject* coinLabel, eng::GameObject* coinSet);

}  // namespace content
