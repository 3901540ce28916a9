#pragma once
// The base of the logical UI controls: what a control does, apart from how it is drawn. Scripts
// and the front end click them by object name; the pointer reaches them through UiEventSystem.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

// Tints a control shows for its pointer state; multiplied into the graphic on its object.
struct ColorBlock {
    glm::vec4 normalColor{1, 1, 1, 1};
    glm::vec4 highlightedColor{0.92f, 0.92f, 0.92f, 1};
    glm::vec4 pressedColor{0.75f, 0.75f, 0.75f, 1};
    glm::vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.55f};
};

// A control the pointer can hover and press.
class Selectable : public Component {
public:
    bool interactable = true;
    ColorBlock colors;

private:
    bool hovered_ = false;
    bool pressed_ = false;

public:
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    bool isHighlighted() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    // The tint for the current state.
    glm::vec4 stateTint() const;
    // Set by the event system each frame.
    void SetPointerState(bool hovered, bool pressed) {
        hovered_ = hovered;
        pressed_ = pressed;
    }
};

}  // namespace eng
