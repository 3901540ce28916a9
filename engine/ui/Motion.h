#pragma once
// The built-in motions that animators and animations play: slide a UI element, move, spin or
// pulse an object, fade a UI branch. A motion offsets the pose the object had when its player
// first woke (its rest pose), so stopping puts the object back where the scene placed it.
#include <glm/glm.hpp>

namespace eng {

class GameObject;

enum class MotionKind {
    None,   // a state with no movement (the logic of a state machine)
    Slide,  // anchored position: rest + from..to (canvas units)
    Move,   // local position: rest + from..to (m)
    Spin,   // local Euler angles: rest + from..to (degrees)
    Pulse,  // local scale: rest x (from.x .. to.x .. from.x), a bell over the duration
    Fade,   // canvas-group alpha: from.x .. to.x
};

struct Motion {
    MotionKind kind = MotionKind::None;
    glm::vec3 from{0, 0, 0};
    glm::vec3 to{0, 0, 0};
    float duration = 1;  // s
    bool loop = false;
    bool pingPong = false;  // a loop that goes back and forth

    static Motion Slide(glm::vec2 from, glm::vec2 to, float duration) {
        return {MotionKind::Slide, {from, 0}, {to, 0}, duration};
    }
    static Motion Pulse(float peak, float duration) { return {MotionKind::Pulse, {1, 1, 1}, {peak, peak, peak}, duration}; }
    static Motion Fade(float from, float to, float duration) {
        return {MotionKind::Fade, {from, 0, 0}, {to, 0, 0}, duration};
    }
};

// The pose a motion offsets.
struct RestPose {
    glm::vec2 anchoredPosition{0, 0};
    glm::vec3 localPosition{0, 0, 0};
    glm::vec3 localEuler{0, 0, 0};
    glm::vec3 localScale{1, 1, 1};
    static RestPose Of(GameObject& go);
};

// 0..1 progress through a motion after `seconds` (looping and ping-pong folded in).
float MotionPhase(const Motion& m, float seconds);
bool MotionFinished(const Motion& m, float seconds);
void ApplyMotion(GameObject& go, const RestPose& rest, const Motion& m, float phase);

}  // namespace eng
