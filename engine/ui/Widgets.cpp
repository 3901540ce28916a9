/*
 * Holds the state logic of the controls. The value setters limit their input where it has a range,
 * return early when nothing changes and store before raising the event, so a handler reads the new
 * value and may set the same one again without a loop.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace eng {

SpriteRef MakeSprite(std::string name, SpriteShape shape, glm::vec4 tint) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->shape = shape;
    s->tint = tint;
    return s;
}

glm::vec4 Selectable::stateTint() const {
    // The order is the priority: disabled hides a press, and a press hides the hover.
    if (!IsInteractable()) return colors.disabledColor;
    if (pressed_) return colors.pressedColor;
    if (hovered_) return colors.highlightedColor;
    return colors.normalColor;
}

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

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue));
}

void Scrollbar::setValue(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Snaps to evenly spaced stops, both ends included: 5 steps allow 0, 0.25, 0.5, 0.75 and 1, so
    // 0.3 becomes 0.25. A single step would divide by zero and is treated as continuous.
    if (numberOfSteps > 1) v = std::round(v * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
    if (v == value_) return;
    value_ = v;
    onValueChanged.Raise(v);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Raise(on);
}

}  // namespace eng
