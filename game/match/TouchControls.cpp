/*
 * Reads the stored controller type each frame and applies it to the vehicle kit's setting and to
 * both steering buttons.
 */
#include "game/match/TouchControls.h"

#include "engine/core/GameObject.h"
#include "engine/services/Prefs.h"
#include "engine/vehicle/CarSettings.h"
#include "game/shell/PrefKeys.h"

void TouchControls::Update() {
    const bool keypad = eng::Prefs::getInt(keys::kControllerType) == kKeypadSteering;
    eng::CarSettings::Instance().controllerType =
        keypad ? eng::ControllerType::Touchscreen : eng::ControllerType::Accelerometer;
    // SetActive runs only on a button whose state differs, so an unchanged setting toggles
    // nothing.
    for (const auto& button : {leftbutton, rightbutton})
        if (eng::GameObject* go = button.get(); go && go->activeSelf() != keypad) go->SetActive(keypad);
}
