/*
 * Free-roam maps go through the career level reader and builder; what differs is the folder, the
 * root's name and where the coins hang.
 */
#include "content/scenes/FreeRoamMaps.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/levels/CoinsCollection.h"

namespace content {

std::optional<CareerLevel> FindFreeRoamMap(int map) {
    const std::filesystem::path file = "freeroam/map" + std::to_string(map) + ".json";
    const eng::ResourceStore& store = eng::Engine::Current().resources();
    // A negative index or absent file returns quietly; only a file that exists but fails to read
    // or parse gets logged below.
    if (map < 0 || !std::filesystem::exists(store.contentDir() / file)) return std::nullopt;
    try {
        return ParseCareerLevel(map, store.ReadDocument(file));
    } catch (const std::exception& e) {
        eng::Log::error(file.string() + ": " + e.what());
        return std::nullopt;
    }
}

eng::GameObject& BuildFreeRoamMap(eng::Scene& scene, const CareerLevel& map, const eng::Transform& spawn,
                                  eng::GameObject* coinLabel, eng::GameObject* coinSet) {
    eng::GameObject& root = BuildCareerLevel(scene, map, spawn, coinLabel);
    root.setName("FreeRoamMap:" + std::to_string(map.index));
    if (coinSet) {
        std::vector<CoinsCollection*> coins = root.GetComponentsInChildren<CoinsCollection>(true);
        // Passing true keeps each coin where the map laid it out, though its parent changes; from
        // here on the coins follow the set, not the root.
        for (CoinsCollection* coin : coins) coin->transform().SetParent(&coinSet->transform(), true);
    }
    return root;
}

}  // namespace content
