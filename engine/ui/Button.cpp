/*
 * Raises the click event only while the button is interactable.
 */
#include "engine/ui/Button.h"

namespace eng {

bool Button::Click() {
    if (!clickable()) return false;
    onClick.Raise();
    return true;
}

}  // namespace eng
