/*
 * Fades out HUD elements that overlap a screen rectangle and later restores them. Reserve walks
 * the HUD tree down to the first real element on each branch and tests it together with its active
 * descendants. Hide saves the element's CanvasGroup values before changing them, and Release
 * writes them back. An element that moves out of the place stays hidden until Release.
 */
#include "game/match/AdPlaceReserve.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/vehicle/UIController.h"

namespace {
// Strict comparisons: rectangles that only share an edge do not overlap, so one ending at x = 100
// is clear of one starting there.
bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}
// Something a player sees or touches, rather than a frame that only places its children.
bool IsElement(eng::GameObject& go) {
    return go.GetComponent<eng::Graphic>() || go.GetComponent<eng::Selectable>() ||
           go.GetComponent<eng::UIController>();
}
}  // namespace

void AdPlaceReserve::Reserve(eng::GameObject& hud, const eng::Rect& place) {
    for (eng::Transform* child : hud.transform().children()) Visit(child->gameObject(), place);
}

void AdPlaceReserve::Visit(eng::GameObject& go, const eng::Rect& place) {
    if (!go.activeInHierarchy()) return;
    auto* rect = go.GetComponent<eng::RectTransform>();
    if (!rect) return;
    if (!IsElement(go)) {
        for (eng::Transform* child : go.transform().children()) Visit(child->gameObject(), place);
        return;
    }
    // An element is judged whole, with what it carries (a pedal's ribs, a button's caption).
    eng::Rect extent = rect->screenRect();
    bool inside = Overlap(extent, place);
    if (!inside) {
        // Children can stick out beyond their parent's rectangle, so the descendants are searched
        // too, stopping at the first overlap.
        std::vector<eng::Transform*> stack(go.transform().children().begin(), go.transform().children().end());
        while (!stack.empty() && !inside) {
            eng::Transform* t = stack.back();
            stack.pop_back();
            // Skipping here also leaves out everything below an inactive object.
            if (!t->gameObject().activeInHierarchy()) continue;
            if (auto* r = t->gameObject().GetComponent<eng::RectTransform>()) inside = Overlap(r->screenRect(), place);
            stack.insert(stack.end(), t->children().begin(), t->children().end());
        }
    }
    if (inside) Hide(go);
}

void AdPlaceReserve::Hide(eng::GameObject& go) {
    auto* group = go.GetComponent<eng::CanvasGroup>();
    if (!group) group = &go.AddComponent<eng::CanvasGroup>();
    // Reserve runs every frame, so a group already on the list must not be saved again: its alpha
    // is now 0, and Release would restore that instead of the real value.
    const bool already = std::any_of(hidden_.begin(), hidden_.end(),
                                     [group](const Hidden& h) { return h.group.get() == group; });
    if (already) return;
    hidden_.push_back({group, group->alpha, group->blocksRaycasts, group->interactable});
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
}

void AdPlaceReserve::Release() {
    for (const Hidden& h : hidden_) {
        // An element destroyed while hidden is passed over.
        if (eng::CanvasGroup* group = h.group.get()) {
            group->alpha = h.alpha;
            group->blocksRaycasts = h.blocksRaycasts;
            group->interactable = h.interactable;
        }
    }
    hidden_.clear();
}
