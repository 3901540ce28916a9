/*
 * Switches between two panels, starting on the main menu; each switch sets both panels, and an
 * unset one is skipped.
 */
#include "game/levels/MenuHandler.h"

#include "engine/core/GameObject.h"

namespace {
void Show(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}
}  // namespace

void MenuHandler::Start() {
    GoToMainMenu();
}

void MenuHandler::GoToLevelSeletion() {
    Show(MainMenu, false);
    Show(LevelSelection, true);
}

void MenuHandler::GoToMainMenu() {
    Show(MainMenu, true);
    Show(LevelSelection, false);
}
