#pragma once
// The desktop's keys for the on-screen controls: each key works the control a finger would, by
// its object name, so a key does nothing while its control is hidden (Escape does not pause over
// the win panel, the start key does nothing once the engine runs). A gamepad's buttons press the
// same keys. Driving itself (arrows, WASD, space) is read by the vehicle kit.
#include "engine/core/Component.h"

class KeyboardControls : public eng::Component {
public:
    enum class Action {
        Click,        // clicks the control's button
        NextGear,     // the gear selector from neutral to drive, then between drive and reverse
        TogglePower,  // the power lever between off and on
        Horn,         // sounds the player vehicle's horn
    };
    struct Shortcut {
        const char* key;      // input key name, lower case
        const char* control;  // object name of the control (none for the horn)
        Action action;
    };
    static constexpr Shortcut kShortcuts[] = {
        {"escape", "OptionsMenu", Action::Click},  // pause, and resume from the pause menu
        {"e", "startenginebutton", Action::Click},
        {"f", "hookbutton", Action::Click},
        {"g", "gearSlider", Action::NextGear},
        {"p", "wheel_power", Action::TogglePower},
        {"h", nullptr, Action::Horn},
        {"c", "CameraView", Action::Click},
    };

    void Update() override;

    // Works one shortcut now; false when its control is not showing or cannot be worked.
    static bool Run(const Shortcut& shortcut);
};
