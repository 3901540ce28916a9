#pragma once
// An on-screen pedal or steering button. While pressed its input rises towards 1, when released
// it falls back; the player's car reads the inputs of the enabled ones every frame. It is pressed
// while the game holds it (`pressed`, as the level start does with the brake) or while any pointer
// holds it down.
#include <set>
#include <vector>

#include "engine/ui/PointerHandler.h"

namespace eng {

class UIController : public PointerHandler {
public:
    enum class Kind { Gas, Brake, Left, Right, Handbrake };
    Kind kind = Kind::Gas;
    bool pressed = false;   // held by the game or a script, apart from any pointer
    float sensitivity = 5;  // per second towards 1 while pressed
    float gravity = 5;      // per second back to 0 when released

    float input() const { return input_; }
    bool held() const { return pressed || !pointers_.empty(); }
    void OnPointerDown() { pressed = true; }
    void OnPointerUp() { pressed = false; }
    void OnPointerPressed(int pointerId) override { pointers_.insert(pointerId); }
    void OnPointerReleased(int pointerId) override { pointers_.erase(pointerId); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The enabled controls of the current run.
    static const std::vector<UIController*>& All();
    // The largest input among the enabled controls of a kind.
    static float InputOf(Kind kind);

private:
    float input_ = 0;
    std::set<int> pointers_;  // the pointers holding it down
};

}  // namespace eng
