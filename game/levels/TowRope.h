#pragma once
// How the tow line hangs. The rope has a length: the span when it is hooked, and the winch
// reels it in at a steady rate while the truck closes on the anchor. When the truck comes in
// faster than the winch, the rope is longer than the span and hangs; once the winch has caught
// up, or the truck pulls away, it is taut and straight. Sets the line's drawn sag every frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class LineRenderer;
}

namespace levels {

class TowRope : public eng::Component {
public:
    static constexpr float kWinchSpeed = 1.5f;  // m/s of rope reeled in
    // A slack rope lies on the ground past this drop; the hook rides about this high.
    static constexpr float kMaxDrop = 1.0f;  // m

    eng::Ref<eng::LineRenderer> line;

private:
    float length_ = 0;  // m of rope out; 0 while no tow is shown
    float span_ = 0;
    float sag_ = 0;

public:
    void LateUpdate() override;

    float ropeLength() const { return length_; }
    bool slack() const { return length_ > span_ + 1e-3f; }
    float span() const { return span_; }
    // The drawn drop at the middle (m).
    float drop() const { return sag_ * span_; }
    // Drop at the middle per metre of span for a rope of `length` m over `span` m: the sag of a
    // shallow parabola whose arc has that length, zero for a taut rope.
    static float SagFor(float length, float span);
};

}  // namespace levels
