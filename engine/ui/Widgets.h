#pragma once
// The logical UI widgets: what a button or slider does, apart from how it is drawn. Scripts and
// the front end click them by object name.
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace eng {

class Button : public Component {
public:
    bool interactable = true;
    Event<> onClick;

    // Runs the click handlers when the button can be clicked; returns whether it ran them.
    bool Click();
    bool clickable() const { return interactable && isActiveAndEnabled(); }
};

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamps (and rounds for whole numbers); raises onValueChanged when the value changes.
    void setValue(float v);
    void SetValueWithoutNotify(float v);

private:
    float Normalise(float v) const;
    float value_ = 0;
};

class Text : public Component {
public:
    std::string text;
    glm::vec4 color{1, 1, 1, 1};
    int fontSize = 24;
};

class Toggle : public Component {
public:
    bool interactable = true;
    Event<bool> onValueChanged;
    bool isOn() const { return isOn_; }
    void setIsOn(bool on);

private:
    bool isOn_ = false;
};

}  // namespace eng
