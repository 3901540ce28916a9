/*
 * Turns elapsed seconds into a phase, and the phase into a pose. Players capture a RestPose once,
 * then pass their time through MotionPhase and the result to ApplyMotion. Poses are computed from
 * the rest pose rather than the current one, so repeated frames do not accumulate; Fade sets alpha
 * outright.
 */
#include "engine/ui/Motion.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace eng {

RestPose RestPose::Of(GameObject& go) {
    RestPose r;
    if (auto* rt = go.GetComponent<RectTransform>()) r.anchoredPosition = rt->anchoredPosition;
    r.localPosition = go.transform().localPosition();
    r.localEuler = go.transform().localEulerAngles();
    r.localScale = go.transform().localScale();
    return r;
}

float MotionPhase(const Motion& m, float seconds) {
    // Zero duration counts as complete and avoids a division by zero.
    if (m.duration <= 0) return 1;
    float t = seconds / m.duration;
    if (!m.loop) return std::fmin(t, 1.0f);
    if (m.pingPong) {
        // A full cycle takes two durations: at 3 s of a 2 s motion, t is 1.5 and the phase 0.5, on
        // the way back.
        float f = std::fmod(t, 2.0f);
        return f <= 1 ? f : 2 - f;
    }
    return t - std::floor(t);
}

bool MotionFinished(const Motion& m, float seconds) {
    return !m.loop && seconds >= m.duration;
}

void ApplyMotion(GameObject& go, const RestPose& rest, const Motion& m, float phase) {
    glm::vec3 v = m.from + (m.to - m.from) * phase;
    switch (m.kind) {
        case MotionKind::None:
            break;
        case MotionKind::Slide:
            if (auto* rt = go.GetComponent<RectTransform>()) rt->anchoredPosition = rest.anchoredPosition + glm::vec2(v);
            break;
        case MotionKind::Move:
            go.transform().setLocalPosition(rest.localPosition + v);
            break;
        case MotionKind::Spin:
            go.transform().setLocalEulerAngles(rest.localEuler + v);
            break;
        case MotionKind::Pulse: {
            // The sine is 0 at both ends and 1 at phase 0.5, so a pulse peaks halfway and returns
            // to its starting scale.
            float bell = std::sin(phase * 3.14159265f);
            go.transform().setLocalScale(rest.localScale * (m.from + (m.to - m.from) * bell));
            break;
        }
        case MotionKind::Fade: {
            auto* g = go.GetComponent<CanvasGroup>();
            if (!g) g = &go.AddComponent<CanvasGroup>();
            g->alpha = v.x;
            break;
        }
    }
}

}  // namespace eng
