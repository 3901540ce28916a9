#include "game/match/KeyboardControls.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/levels/DashboardButton.h"

namespace {
constexpr float kGearValues[] = {0.0f, 0.5f, 1.0f};  // drive, neutral, reverse on the selector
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
                slider->setValue(kGearValues[(at + 1) % 3]);
            else
                slider->setValue(at == DashboardButton::kPowerOnPosition ? kPowerOffValue : kPowerOnValue);
            return true;
        }
        case Action::Horn:
            break;
    }
    return false;
}
