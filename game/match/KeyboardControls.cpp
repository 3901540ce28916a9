#include "game/match/KeyboardControls.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/levels/DashboardButton.h"

namespace {
// The selector's ends: drive at 0, reverse at 1, neutral between. The key goes where a driver
// goes next: out of neutral into drive (the truck waits in neutral when its engine starts), then
// between drive and reverse to rock a stuck truck out, as the power key goes between its ends.
constexpr float kDriveValue = 0;
constexpr float kReverseValue = 1;
constexpr float kPowerOffValue = 0;
constexpr float kPowerOnValue = 1;
}  // namespace

void KeyboardControls::Update() {
    for (const Shortcut& s : kShortcuts)
        if (eng::Input::GetKeyDown(s.key)) Run(s);
}

bool KeyboardControls::Run(const Shortcut& s) {
    eng::Engine& engine = eng::Engine::Current();
    if (s.action == Action::Horn) {
        eng::GameObject* player = eng::GameObject::FindWithTag("Player");
        if (!player) return false;
        player->BroadcastMessage("Horn");
        return true;
    }
    eng::GameObject* go = engine.FindByName(s.control);
    if (!go) return false;
    switch (s.action) {
        case Action::Click: {
            auto* button = go->GetComponent<eng::Button>();
            return button && button->Click();
        }
        case Action::NextGear:
        case Action::TogglePower: {
            auto* slider = go->GetComponent<eng::Slider>();
            if (!slider || !slider->IsInteractable()) return false;
            const int at = DashboardButton::PositionOf(slider->value());
            if (s.action == Action::NextGear)
                slider->setValue(at == DashboardButton::kDrive ? kReverseValue : kDriveValue);
            else
                slider->setValue(at == DashboardButton::kPowerOnPosition ? kPowerOffValue : kPowerOnValue);
            return true;
        }
        case Action::Horn:
            break;
    }
    return false;
}
