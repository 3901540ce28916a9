/*
 * Stores the new state before raising the event, so handlers read it.
 */
#include "engine/ui/Toggle.h"

namespace eng {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Raise(on);
}

}  // namespace eng
