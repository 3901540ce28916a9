#pragma once
// The arena scene: the gameplay scene's match, chase camera and in-match canvases over a raised
// platform with open edges, ramps and blocks, AI cars of five kinds waiting on its rim, and the
// intro camera that circles it.
namespace eng {
class Scene;
}

namespace content {

inline constexpr const char* kArenaDayScene = "ArenaGamePlay";
inline constexpr const char* kArenaNightScene = "NightArenaGamePlay";

// The platform, for the autopilot and the tests: a square deck centred on the origin.
inline constexpr float kArenaDeckHalfSize = 40;  // m from the centre to an edge
inline constexpr float kArenaDeckHeight = 8;     // m above the pit floor
inline constexpr int kArenaSpawnPositions = 8;   // on the rim, for the AI cars

void BuildArenaScene(eng::Scene& scene);

}  // namespace content
