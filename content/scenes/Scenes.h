#pragma once
namespace eng {
class Scene;
}

namespace content {
void BuildStartupScene(eng::Scene& scene);
void BuildSplashScene(eng::Scene& scene);
void BuildMainMenu(eng::Scene& scene);
void BuildGameplayScene(eng::Scene& scene);
}  // namespace content
