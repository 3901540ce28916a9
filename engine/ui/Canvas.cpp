#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/services/Screen.h"
#include "engine/ui/UiEventSystem.h"

namespace eng {

Canvas::~Canvas() {
    if (registry_) registry_->Remove(*this);
}

// Enabled and active canvases are known to the engine's UI, so the layout finds them without
// walking every object of the scenes each frame.
void Canvas::OnEnable() {
    if (registry_) return;
    registry_ = &Engine::Current().ui().canvases();
    registry_->Add(*this);
}

void Canvas::OnDisable() {
    if (!registry_) return;
    registry_->Remove(*this);
    registry_ = nullptr;
}

float Canvas::scaleFactor() const {
    return ScaleFor(referenceResolution, matchWidthOrHeight);
}

float Canvas::ScaleFor(glm::vec2 referenceResolution, float matchWidthOrHeight) {
    float w = float(Screen::width()), h = float(Screen::height());
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
    float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

Rect Canvas::rect() const {
    float s = scaleFactor();
    return {0, 0, float(Screen::width()) / s, float(Screen::height()) / s};
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

}  // namespace eng
