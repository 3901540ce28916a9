#pragma once
// A handle along a track for a 0..1 position, continuous or in steps.
#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Scrollbar : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    float size = 0.2f;      // handle length as a share of the track, 0..1
    int numberOfSteps = 0;  // 0: continuous
    glm::vec4 handleColor{0.85f, 0.85f, 0.85f, 1};
    Event<float> onValueChanged;

private:
    float value_ = 0;

public:
    float value() const { return value_; }
    void setValue(float v);  // clamped to 0..1 (and to the steps); raises onValueChanged on change
};

}  // namespace eng
