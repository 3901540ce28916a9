#pragma once
// The phone's tilt on the desktop, for the tilt steering option: the steering keys lean the
// simulated phone and it settles back when they are let go, and dragging with the right mouse
// button held leans it by how far the mouse went sideways, as a hand turning the phone would
// (the left button stays the finger on the pedals). It writes the acceleration only while it
// leans the phone or settles it back, so a script's tilt is left alone.
#include <glm/glm.hpp>
#include <optional>

namespace eng {

class TiltEmulator {
public:
    static constexpr float kTiltPerKey = 0.6f;   // g sideways with a steering key held
    static constexpr float kTiltRate = 6;        // 1/s the key tilt follows the keys
    static constexpr float kMaxDragTilt = 0.8f;  // g sideways at a full drag
    static constexpr float kFullDrag = 0.25f;    // share of the window's width for a full drag

    void PressMouse(float x);  // the right button went down at x (pixels)
    void MoveMouse(float x);
    void ReleaseMouse();
    bool dragging() const { return dragFrom_.has_value(); }
    float tilt() const { return tilt_; }

    // One frame: `steerKeys` is the keyboard's steering axis (-1..1), `width` the window's.
    // Writes the acceleration of the phone held so and returns true while it leans it.
    bool Step(float dt, float steerKeys, float width, glm::vec3& acceleration);

private:
    float tilt_ = 0;  // g sideways, + to the right
    std::optional<float> dragFrom_;
    float dragTo_ = 0;
};

}  // namespace eng
