#pragma once
// The logical UI widgets: what a button or slider does, apart from how it is drawn. Scripts and
// the front end click them by object name; the pointer reaches them through UiEventSystem.
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"

namespace eng {

// Tints a control shows for its pointer state; multiplied into the graphic on its object.
struct ColorBlock {
    glm::vec4 normalColor{1, 1, 1, 1};
    glm::vec4 highlightedColor{0.92f, 0.92f, 0.92f, 1};
    glm::vec4 pressedColor{0.75f, 0.75f, 0.75f, 1};
    glm::vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.55f};
};

// A control the pointer can hover and press.
class Selectable : public Component {
public:
    bool interactable = true;
    ColorBlock colors;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    bool isHighlighted() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    // The tint for the current state.
    glm::vec4 stateTint() const;
    // Set by the event system each frame.
    void SetPointerState(bool hovered, bool pressed) {
        hovered_ = hovered;
        pressed_ = pressed;
    }

private:
    bool hovered_ = false;
    bool pressed_ = false;
};

class Button : public Selectable {
public:
    Event<> onClick;

    // Runs the click handlers when the button can be clicked; returns whether it ran them.
    bool Click();
    bool clickable() const { return IsInteractable(); }
};

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    glm::vec4 fillColor{0.95f, 0.65f, 0.1f, 1};
    glm::vec4 backgroundColor{0.15f, 0.15f, 0.18f, 0.9f};
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamps (and rounds for whole numbers); raises onValueChanged when the value changes.
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 between minValue and maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float t);

private:
    float Normalise(float v) const;
    float value_ = 0;
};

class Scrollbar : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    float size = 0.2f;      // handle length as a share of the track, 0..1
    int numberOfSteps = 0;  // 0: continuous
    glm::vec4 handleColor{0.85f, 0.85f, 0.85f, 1};
    Event<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);  // clamped to 0..1 (and to the steps); raises onValueChanged on change

private:
    float value_ = 0;
};

class Text : public Graphic {
public:
    enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 24;  // canvas units
    Alignment alignment = Alignment::MiddleCenter;
    bool bold = false;
};

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    glm::vec4 checkColor{0.2f, 0.85f, 0.3f, 1};
    bool isOn() const { return isOn_; }
    void setIsOn(bool on);

private:
    bool isOn_ = false;
};

}  // namespace eng
