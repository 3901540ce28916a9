/*
 * Records the object's resting colour and scale on waking, then each late frame compares the
 * control's held state with the look last shown and repaints only when they differ.
 */
#include "game/match/PressedLook.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/UIController.h"

void PressedLook::Awake() {
    if (!control) control = GetComponent<eng::UIController>();
    if (!face) face = GetComponent<eng::Image>();
    if (eng::Image* f = face.get()) faceColor_ = f->color;
    scale_ = transform().localScale();
}

void PressedLook::LateUpdate() {
    const eng::UIController* c = control.get();
    const bool held = c && c->isActiveAndEnabled() && c->held();
    if (held == shown_) return;
    shown_ = held;
    // Both looks are computed from the stored resting scale, so repeated presses never compound
    // the shrink.
    transform().setLocalScale(held ? scale_ * kPressedScale : scale_);
    if (eng::Image* f = face.get())
        f->color = held ? glm::vec4(glm::vec3(faceColor_) * kPressedShade, faceColor_.w) : faceColor_;
}
