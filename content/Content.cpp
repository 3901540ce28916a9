/*
 * Finds the data folder and fills an engine with what the game needs before a scene can load:
 * readers that turn JSON into typed assets, the drivable vehicle prefabs and the ordered scene
 * list. Each scene builder is wrapped by the replay code before it is added.
 */
#include "content/Content.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "content/prefabs/Prefabs.h"
#include "content/scenes/ArenaScenes.h"
#include "content/scenes/HighwayScenes.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "game/replay/ReplayStart.h"
#include "game/shell/KDX_PlayerVehicles.h"
#include "game/shell/KDX_Properties.h"

namespace content {

std::filesystem::path DefaultContentDir() {
    // An empty variable counts as unset, so the path compiled in is used.
    if (const char* env = std::getenv("TOWLINE_CONTENT_DIR"); env && *env) return env;
    return TOWLINE_CONTENT_DIR;
}

void RegisterAssetTypes(eng::Engine& engine) {
    auto& res = engine.resources();
    res.RegisterType("KDX_Properties", [](const nlohmann::json& d) { return KDX_Properties::FromJson(d); });
    res.RegisterType("KDX_PlayerVehicles",
                     [](const nlohmann::json& d) { return KDX_PlayerVehicles::FromJson(d); });
}

void RegisterPrefabs(eng::Engine& engine) {
    RegisterDrivableVehicles(engine);
}

void RegisterScenes(eng::Engine& engine) {
    // Each scene notes what a replay of its run starts from as it begins to build.
    const auto add = [&engine](const char* name, eng::SceneBuilder build) {
        // The builder is moved into the wrapper, so the engine holds only the wrapped form.
        engine.AddSceneToBuild(name, ReplayStart::BuildingAfterTake(std::move(build)));
    };
    // Order matters: Startup and SplashScene must stay first and second to match kStartupScene = 0
    // and kSplashScene = 1.
    add("Startup", BuildStartupScene);
    add("SplashScene", BuildSplashScene);
    add("MainMenu", BuildMainMenu);
    // Day and night names share one builder, here and in the pairs below.
    add("gameplay", BuildGameplayScene);
    add("NightGamePlay", BuildGameplayScene);
    add(kHighwayDayScene, BuildHighwayScene);
    add(kHighwayNightScene, BuildHighwayScene);
    add(kArenaDayScene, BuildArenaScene);
    add(kArenaNightScene, BuildArenaScene);
}

void RegisterContent(eng::Engine& engine) {
    RegisterAssetTypes(engine);
    RegisterPrefabs(engine);
    RegisterScenes(engine);
    // Every scene load notes the start a replay of its run would need.
    ReplayStart::Of(engine);
}

}  // namespace content
