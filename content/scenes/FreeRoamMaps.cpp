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
    return ReadLevelFile("freeroam/map" + std::to_string(map) + ".json", map);
}

eng::GameObject& BuildFreeRoamMap(eng::Scene& scene, const CareerLevel& map, const eng::Transform& spawn,
                                  eng::GameObject* coinLabel, eng::GameObject* coinSet) {
    eng::GameObject& root = BuildCareerLevel(scene, map, spawn, coinLabel);
    root.setName("FreeRoamMap:" + std::to_string(map.index));
    if (coinSet) {
        std::vector<CoinsCollection*> coins = root.GetComponentsInChildren<CoinsCollection>(true);
        for (CoinsCollection* coin : coins) coin->transform().SetParent(&coinSet->transform(), true);
    }
    return root;
}

}  // namespace content
