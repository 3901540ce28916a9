// The career levels as templates: "CareerLevel0" to "CareerLevel14", one per level, each laying
// out its level from the level file when the level script creates it on the first frame. The
// layout stands on the level's spawn point of the scene's match controller.
#include <optional>
#include <string>

#include "content/prefabs/Prefabs.h"
#include "content/scenes/CareerLevels.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/levels/GamePlayHandler.h"
#include "game/match/KDX_GameplayHandler.h"

namespace content {

namespace {

// The "+10" a coin shows: a HUD label that waits hidden, so it is looked up among all objects.
eng::GameObject* CoinLabel() {
    eng::GameObject* found = nullptr;
    eng::Engine::Current().ForEachObject([&](eng::GameObject& go) {
        if (!found && !go.destroying() && go.name() == kCoinLabelName) found = &go;
    });
    return found;
}

// A level that cannot be read or built is not played: the player sees it fail, with the reason
// in the log.
void FailUnplayable(int index, const std::string& why) {
    eng::Log::error("Career level " + std::to_string(index) + " cannot be played: " + why);
    if (GamePlayHandler* level = eng::FindObjectOfType<GamePlayHandler>()) level->LevelFail();
}

void BuildLevelContent(eng::GameObject& root, int index) {
    std::string why;
    std::optional<CareerLevel> level =
        ReadLevelFile("levels/level" + std::to_string(index) + ".json", index, &why);
    if (!level) {
        if (!why.empty()) return FailUnplayable(index, why);
        eng::Log::info("Career level " + std::to_string(index) + " has no layout");
        return;
    }
    KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    const eng::Transform* spawn = match && std::size_t(index) < match->spawnPoint.size()
                                      ? match->spawnPoint[std::size_t(index)].get()
                                      : nullptr;
    if (!spawn) {
        eng::Log::error("Career level " + std::to_string(index) + ": no spawn point to lay it out on");
        return;
    }
    try {
        eng::GameObject& layout = BuildCareerLevel(root.scene(), *level, *spawn, CoinLabel());
        layout.transform().SetParent(&root.transform(), true);
    } catch (const std::exception& ex) {
        FailUnplayable(index, ex.what());
    }
}

}  // namespace

eng::PrefabRef CareerLevelPrefab(int index) {
    eng::Engine& engine = eng::Engine::Current();
    const std::string name = "CareerLevel" + std::to_string(index);
    if (eng::PrefabRef known = engine.FindPrefab(name)) return known;
    eng::PrefabRef prefab =
        eng::MakePrefab(name, [index](eng::GameObject& root) { BuildLevelContent(root, index); });
    engine.RegisterPrefab(prefab);
    return prefab;
}

}  // namespace content
