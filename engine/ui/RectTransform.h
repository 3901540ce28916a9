#pragma once
// The layout of one UI element inside its parent's rectangle, in canvas units with y upwards:
// anchors (fractions of the parent), the pivot (fraction of the element), the anchored position
// (pivot relative to the anchor point) and the size delta (size beyond the anchors' span). The
// element's Transform scale scales it about its pivot, and its children with it.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Rect.h"

namespace eng {

class Canvas;

// Maps an element's own canvas units to screen pixels (lower-left origin).
struct UiMapping {
    glm::vec2 offset{0, 0};
    glm::vec2 scale{1, 1};
    glm::vec2 Apply(glm::vec2 p) const { return offset + scale * p; }
    Rect Apply(const Rect& r) const;
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0, 0};
    glm::vec2 sizeDelta{100, 100};
    glm::vec2 pivot{0.5f, 0.5f};
    // A pointer press and release on this element (the object of the control that took it).
    Event<> onPointerClick;

    // Anchors spanning the whole parent with no margin.
    void Stretch();
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }

    // The element's rectangle relative to its pivot, in its own canvas units.
    Rect rect() const;
    // Within the parent's rectangle (parent's canvas units).
    Rect RectInParent(const Rect& parentRect) const;
    // On the screen, in pixels with the lower-left origin.
    Rect screenRect() const;
    // The canvas this element is drawn on (the nearest above it), or null.
    Canvas* canvas() const;
    RectTransform* parentRect() const;
    // The mapping of this element's own units to pixels, and its rectangle in its parent's units.
    void Resolve(Rect& inParent, UiMapping& own) const;

    bool ContainsScreenPoint(glm::vec2 pixel) const { return screenRect().Contains(pixel); }
};

}  // namespace eng
