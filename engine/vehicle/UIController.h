#pragma once
// An on-screen pedal or steering button. While pressed its input rises towards 1, when released
// it falls back; the player's car reads the inputs of the enabled ones every frame.
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class UIController : public Component {
public:
    enum class Kind { Gas, Brake, Left, Right, Handbrake };
    Kind kind = Kind::Gas;
    bool pressed = false;
    float sensitivity = 5;  // per second towards 1 while pressed
    float gravity = 5;      // per second back to 0 when released

    float input() const { return input_; }
    void OnPointerDown() { pressed = true; }
    void OnPointerUp() { pressed = false; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The enabled controls of the current run.
    static const std::vector<UIController*>& All();
    // The largest input among the enabled controls of a kind.
    static float InputOf(Kind kind);

private:
    float input_ = 0;
};

}  // namespace eng
