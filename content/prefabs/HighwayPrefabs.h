#pragma once
// The highway's templates: traffic of five sizes, three road kinds with their roadside, and the
// pickups the coin pool recycles.
#include <string>
#include <vector>

#include "engine/core/Prefab.h"

namespace content {

// Layers of the highway (named by the scene): the road surface and the traffic look-ahead boxes.
inline constexpr int kRoadLayer = 10;
inline constexpr const char* kRoadLayerName = "Road";
inline constexpr int kTrafficVolumeLayer = 9;
inline constexpr const char* kTrafficVolumeLayerName = "TrafficCarVolume";

// Four lanes, all driven towards +z.
inline constexpr float kLaneWidth = 3.5f;  // m
inline constexpr int kLanes = 4;
inline constexpr float kLaneX[kLanes] = {-5.25f, -1.75f, 1.75f, 5.25f};
inline constexpr float kRoadHalfWidth = 8.5f;  // m, asphalt and shoulders, to the guard rail

struct TrafficTemplate {
    eng::PrefabRef prefab;
    int count;  // copies in the pool
};
// The traffic templates with their weights: cars, vans, buses, lorries and a police car.
std::vector<TrafficTemplate> HighwayTrafficTemplates();
// The road kinds, laid in this order: tree-lined, lamp-lit, and through a town.
std::vector<eng::PrefabRef> HighwayRoadKinds();
// The coin pool's pickups: coins of each value and batteries, several of each.
std::vector<eng::PrefabRef> HighwayPickups();

}  // namespace content
