#include "game/levels/TowRope.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace levels {

float TowRope::SagFor(float length, float span) {
    if (span <= 1e-3f || length <= span) return 0;
    // A shallow parabola of span d and drop h has an arc of about d + 8h²/(3d).
    const float drop = std::sqrt(3.0f * span * (length - span) / 8.0f);
    return std::min(drop, kMaxDrop) / span;
}

void TowRope::LateUpdate() {
    eng::LineRenderer* l = line.get();
    if (!l) return;
    if (!l->enabled() || l->positionCount() < 2) {
        length_ = span_ = sag_ = 0;  // the next tow starts taut from where it is hooked
        return;
    }
    span_ = glm::length(l->GetPosition(1) - l->GetPosition(0));
    if (length_ <= 0)
        length_ = span_;
    else  // the winch takes in rope; a rope is never shorter than the span it crosses
        length_ = std::max(span_, length_ - kWinchSpeed * eng::Time::deltaTime());
    sag_ = SagFor(length_, span_);
    l->sag = sag_;
}

}  // namespace levels
