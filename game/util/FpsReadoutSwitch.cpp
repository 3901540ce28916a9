/*
 * Toggle changes only the stored flag; Update compares the readout's active state with it each
 * frame and calls SetActive just when they differ.
 */
#include "game/util/FpsReadoutSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/services/Prefs.h"
#include "game/shell/PrefKeys.h"

bool FpsReadoutSwitch::Shown() {
    // A stored value other than 1 counts as off, and Toggle then writes 1.
    return eng::Prefs::getInt(keys::kShowFPS) == 1;
}

void FpsReadoutSwitch::Toggle() {
    eng::Prefs::setInt(keys::kShowFPS, Shown() ? 0 : 1);
}

void FpsReadoutSwitch::Update() {
    if (eng::Input::GetKeyDown(kToggleKey)) Toggle();
    eng::GameObject* go = readout.get();
    if (go && go->activeSelf() != Shown()) go->SetActive(Shown());
}
