/*
 * Polls the menu's mode and, when it differs from the one last applied, switches the objects of
 * each mode and checks the stored scene.
 */
#include "game/menu/PlaySetupPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/services/Prefs.h"
#include "game/menu/KDX_MenuHandlerMainMenu.h"
#include "game/shell/PrefKeys.h"

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void PlaySetupPanel::LateUpdate() {
    const KDX_MenuHandlerMainMenu* menu = KDX_MenuHandlerMainMenu::Instance();
    if (!menu) return;
    using GameType = KDX_MenuHandlerMainMenu::GameType;
    const bool highway = menu->gameType() == GameType::highwayMode;
    const bool arena = menu->gameType() == GameType::arenaMode;
    const int mode = int(menu->gameType());
    // shownMode_ starts at -1, which no mode equals, so the first pass applies. Later passes with
    // the same mode stop here, which leaves cards the player has opened alone.
    if (mode == shownMode_) return;
    shownMode_ = mode;
    for (const auto& go : offroadOnly)
        if (eng::GameObject* g = go.get()) g->SetActive(!highway && !arena);
    for (const auto& go : highwayOnly)
        if (eng::GameObject* g = go.get()) g->SetActive(highway);
    for (const auto& go : arenaOnly)
        if (eng::GameObject* g = go.get()) g->SetActive(arena);
    if (highway || arena)
        for (const auto& go : closedOnHighway)
            if (eng::GameObject* g = go.get()) g->SetActive(false);
    const std::vector<std::string>& mine = highway ? highwayScenes : arena ? arenaScenes : offroadScenes;
    const std::string stored = eng::Prefs::getString(keys::kSceneIndex);
    // A stored scene of this mode is kept, so a night choice survives; an empty list changes
    // nothing.
    if (!mine.empty() && !Contains(mine, stored)) eng::Prefs::setString(keys::kSceneIndex, mine.front());
}
