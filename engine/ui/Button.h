#pragma once
// A control that runs its handlers when clicked, by the pointer or by a script naming its object.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Button : public Selectable {
public:
    Event<> onClick;

    // Runs the click handlers when the button can be clicked; returns whether it ran them.
    bool Click();
    bool clickable() const { return IsInteractable(); }
};

}  // namespace eng
