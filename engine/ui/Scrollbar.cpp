/*
 * Clamps and snaps a position, raising the event only when the result differs.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Scrollbar::setValue(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    // With 5 steps, 0.3 * 4 = 1.2 rounds to 1, giving 0.25.
    if (numberOfSteps > 1) v = std::round(v * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
    if (v == value_) return;
    value_ = v;
    onValueChanged.Raise(v);
}

}  // namespace eng
