#pragma once
// The highway scenes, by day and by night: the gameplay scene's match, camera and canvases on an
// endless four-lane road with traffic and pickups.
namespace eng {
class Scene;
}

namespace content {

inline constexpr const char* kHighwayDayScene = "HighwayGamePlay";
inline constexpr const char* kHighwayNightScene = "NightHighwayGamePlay";

void BuildHighwayScene(eng::Scene& scene);

}  // namespace content
