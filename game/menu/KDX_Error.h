#pragma once
// The error panel of the menus: a panel with one line of text, shown when the player cannot
// afford something. A control inside the panel closes it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

class KDX_Error : public eng::Component {
public:
    enum class ErrorType { NotEnoughCoins = 0, FreeCoins = 1 };

    ErrorType errorType = ErrorType::NotEnoughCoins;  // set in the scene; code never changes it
    eng::Ref<eng::GameObject> content;                // the panel
    eng::Ref<eng::Text> infoText;

    // The panel of the loaded scene (null when the scene has none).
    static KDX_Error* Instance();

    // Shows the panel with `info`; every kind looks the same.
    void ShowError(const std::string& info, ErrorType type);
    // Bound to the panel's close button.
    void Close();
    // Hides the panel after three seconds of game time. Offered for panels that close by
    // themselves; nothing starts it yet.
    eng::Routine CloseAfterDelay();

    static constexpr float kAutoCloseSeconds = 3.0f;
};
