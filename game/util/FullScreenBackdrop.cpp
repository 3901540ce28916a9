#include "game/util/FullScreenBackdrop.h"

#include "engine/core/GameObject.h"
#include "engine/services/Screen.h"
#include "engine/ui/RectTransform.h"

void FullScreenBackdrop::OnEnable() {
    Cover();
}

void FullScreenBackdrop::LateUpdate() {
    // The safe area, the screen or the parent's scale can change any frame.
    Cover();
}

void FullScreenBackdrop::Cover() {
    auto* own = GetComponent<eng::RectTransform>();
    eng::RectTransform* parent = own ? own->parentRect() : nullptr;
    if (!parent) return;
    // Where a child filling the parent lands on the screen, in pixels: the parent's rectangle
    // through its own mapping, which carries its scale.
    eng::Rect inParent;
    eng::UiMapping map;
    parent->Resolve(inParent, map);
    const eng::Rect filled = map.Apply(inParent);
    if (filled.width <= 0 || filled.height <= 0) return;
    const glm::vec2 origin{filled.x, filled.y}, size{filled.width, filled.height};
    const glm::vec2 screen{float(eng::Screen::width()), float(eng::Screen::height())};
    own->anchorMin = (glm::vec2(0) - origin) / size;
    own->anchorMax = (screen - origin) / size;
    own->sizeDelta = {0, 0};
    own->anchoredPosition = {0, 0};
}
