#pragma once
// An on/off control; raises its event only when the state changes.
#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    glm::vec4 checkColor{0.2f, 0.85f, 0.3f, 1};

private:
    bool isOn_ = false;

public:
    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
};

}  // namespace eng
