/*
 * Finds where a UI element lies by recursing up its ancestors and composing the mapping from
 * canvas units to pixels on the way back. Resolve does this work, and rect and screenRect present
 * its result relative to the pivot or in pixels. Nothing is cached, so each call reads the current
 * anchors, scales and screen size.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/services/Screen.h"
#include "engine/ui/Canvas.h"

namespace eng {

Rect UiMapping::Apply(const Rect& r) const {
    glm::vec2 a = Apply(glm::vec2(r.x, r.y));
    return {a.x, a.y, r.width * scale.x, r.height * scale.y};
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

Rect RectTransform::RectInParent(const Rect& p) const {
    float ax0 = p.x + anchorMin.x * p.width, ax1 = p.x + anchorMax.x * p.width;
    float ay0 = p.y + anchorMin.y * p.height, ay1 = p.y + anchorMax.y * p.height;
    // For a parent 200 wide at x 0, anchors 0 and 1, pivot 0.5 and a size delta of -20 give width
    // 180 and a left edge at 100 - 90 = 10.
    float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

// Ancestors without a RectTransform are passed over, so their scale does not affect the layout.
RectTransform* RectTransform::parentRect() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* rt = t->gameObject().GetComponent<RectTransform>()) return rt;
    return nullptr;
}

Canvas* RectTransform::canvas() const {
    return GetComponentInParent<Canvas>();
}

void RectTransform::Resolve(Rect& inParent, UiMapping& own) const {
    // The canvas object itself fills the screen.
    if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) {
        inParent = c->rect();
        float s = c->scaleFactor();
        own = {{0, 0}, {s, s}};
        return;
    }
    // With neither a parent element nor a canvas, the element is laid out directly in screen
    // pixels.
    Rect parent{0, 0, float(Screen::width()), float(Screen::height())};
    UiMapping parentMap;
    if (RectTransform* p = parentRect()) {
        p->Resolve(parent, parentMap);
        // Children lay out in the parent's own units, whose origin is the parent's corner.
    } else if (Canvas* c = canvas()) {
        parent = c->rect();
        float s = c->scaleFactor();
        parentMap = {{0, 0}, {s, s}};
    }
    inParent = RectInParent(parent);
    // Own scale about the pivot point.
    glm::vec3 ls = transform().localScale();
    glm::vec2 pv{inParent.x + pivot.x * inParent.width, inParent.y + pivot.y * inParent.height};
    own.scale = parentMap.scale * glm::vec2(ls.x, ls.y);
    // This offset keeps the pivot on the same pixel whatever the scale: with parent scale 1, pivot
    // 50 and own scale 2 it is 50 - 100 = -50, and -50 + 2 * 50 is 50 again.
    own.offset = parentMap.Apply(pv) - own.scale * pv;
}

Rect RectTransform::rect() const {
    Rect inParent;
    UiMapping m;
    Resolve(inParent, m);
    return {-pivot.x * inParent.width, -pivot.y * inParent.height, inParent.width, inParent.height};
}

Rect RectTransform::screenRect() const {
    Rect inParent;
    UiMapping m;
    Resolve(inParent, m);
    return m.Apply(inParent);
}

}  // namespace eng
