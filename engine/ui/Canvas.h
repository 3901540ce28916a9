#pragma once
// The root of a UI tree: it fills the screen, scaled from a reference resolution so that a
// layout made for 1280x720 fits other screens.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace eng {

class CanvasRegistry;

class Canvas : public Component {
private:
    // The registry of the engine that enabled this canvas, while it is enabled and active.
    CanvasRegistry* registry_ = nullptr;

public:
    int sortingOrder = 0;  // higher is drawn later, on top
    glm::vec2 referenceResolution{1280, 720};
    // 0 = scale by width, 1 = by height, in between a blend (log-space, as phones differ most).
    float matchWidthOrHeight = 0.5f;

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;

    float scaleFactor() const;
    // The scale a canvas of that reference resolution and match gets on the current screen.
    static float ScaleFor(glm::vec2 referenceResolution, float matchWidthOrHeight);
    // The canvas rectangle in its own units: (0, 0, screen / scale).
    Rect rect() const;
    bool isRootCanvas() const;
};

}  // namespace eng
