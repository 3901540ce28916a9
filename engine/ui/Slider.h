#pragma once
// A value between a minimum and a maximum, dragged along a track.
#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    glm::vec4 fillColor{0.95f, 0.65f, 0.1f, 1};
    glm::vec4 backgroundColor{0.15f, 0.15f, 0.18f, 0.9f};
    bool showHandle = true;  // false: a gauge, a full-height bar without a knob
    Event<float> onValueChanged;

private:
    float value_ = 0;

public:
    float value() const { return value_; }
    // Clamps (and rounds for whole numbers); raises onValueChanged when the value changes.
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 between minValue and maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float t);

private:
    float Normalise(float v) const;
};

}  // namespace eng
