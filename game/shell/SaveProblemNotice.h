#pragma once
// Tells the player, once a run, that their progress cannot be saved (a read-only data folder, a
// disk too full to open the save): a dialog over the game in a window, with the reason and an
// "OK". The saved progress is still played with; only what changes this run is lost. Headless,
// the settings store's own error in the log says it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class SaveProblemNotice : public eng::Component {
public:
    static constexpr int kSortingOrder = 30020;  // over the consent dialog and the ad screens
    static constexpr const char* kTitle = "Your progress cannot be saved";

    eng::Ref<eng::GameObject> dialog;  // built on Start when there is a problem to tell
    std::string shownReason;           // what the dialog says, once it has said it

    void Start() override;
    void Dismiss();
    bool showing() const;
};
