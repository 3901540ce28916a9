#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool Button::Click() {
    if (!clickable()) return false;
    onClick.Raise();
    return true;
}

float Slider::Normalise(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    v = Normalise(v);
    if (v == value_) return;
    value_ = v;
    onValueChanged.Raise(v);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Normalise(v);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Raise(on);
}

}  // namespace eng
