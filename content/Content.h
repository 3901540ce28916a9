#pragma once
// Registers the game's content with an engine: asset types, prefabs and the scene build list.
#include <filesystem>

namespace eng {
class Engine;
}

namespace content {

// The shipped data folder (TOWLINE_CONTENT_DIR in the environment overrides the built-in path).
std::filesystem::path DefaultContentDir();

void RegisterAssetTypes(eng::Engine& engine);
void RegisterPrefabs(eng::Engine& engine);
void RegisterScenes(eng::Engine& engine);
// All three.
void RegisterContent(eng::Engine& engine);

// Build positions of the scene chain.
inline constexpr int kStartupScene = 0;
inline constexpr int kSplashScene = 1;

}  // namespace content
