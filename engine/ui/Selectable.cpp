/*
 * Picks a tint by priority: disabled, then pressed, then hovered, then normal.
 */
#include "engine/ui/Selectable.h"

namespace eng {

glm::vec4 Selectable::stateTint() const {
    if (!IsInteractable()) return colors.disabledColor;
    if (pressed_) return colors.pressedColor;
    if (hovered_) return colors.highlightedColor;
    return colors.normalColor;
}

}  // namespace eng
