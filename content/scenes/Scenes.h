#pragma once
class KDX_MenuHandlerGameplay;
namespace eng {
class Scene;
}

namespace content {
void BuildStartupScene(eng::Scene& scene);
void BuildSplashScene(eng::Scene& scene);
void BuildMainMenu(eng::Scene& scene);
void BuildGameplayScene(eng::Scene& scene);
// The pedals and steering buttons on the match's playing canvas, with their keys: the offroad
// dashboard builds them with the level; scenes without it (the highway) add them themselves.
void AddDrivingControls(eng::Scene& scene, KDX_MenuHandlerGameplay& menu);
}  // namespace content
