#pragma once
// Two panels of a level-selection screen, one shown at a time.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

class MenuHandler : public eng::Component {
public:
    eng::Ref<eng::GameObject> MainMenu;
    eng::Ref<eng::GameObject> LevelSelection;

    void Start() override;
    void GoToLevelSeletion();
    void GoToMainMenu();
    void GoToGamePlay() {}
};
