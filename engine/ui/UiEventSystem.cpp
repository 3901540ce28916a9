#include "engine/ui/UiEventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace eng {

namespace {

Selectable* ControlOf(GameObject& go) {
    for (Transform* t = &go.transform(); t; t = t->parent()) {
        for (Selectable* s : t->gameObject().GetComponents<Selectable>())
            if (s->enabled()) return s;
        // The pointer stops at the canvas.
        if (t->gameObject().GetComponent<Canvas>()) break;
    }
    return nullptr;
}

bool CatchesPointer(const UiElement& e) {
    if (!e.raycasts || !e.rectTransform) return false;
    for (Graphic* g : e.object->GetComponents<Graphic>())
        if (g->enabled() && g->raycastTarget) return true;
    for (Selectable* s : e.object->GetComponents<Selectable>())
        if (s->enabled()) return true;
    return false;
}

const UiElement* Find(const std::vector<UiElement>& elements, const GameObject& go) {
    for (const UiElement& e : elements)
        if (e.object == &go) return &e;
    return nullptr;
}

float AlongDirection(const Rect& r, glm::vec2 p, bool horizontal, bool reversed) {
    float t = horizontal ? (r.width > 0 ? (p.x - r.x) / r.width : 0) : (r.height > 0 ? (p.y - r.y) / r.height : 0);
    t = std::clamp(t, 0.0f, 1.0f);
    return reversed ? 1 - t : t;
}

}  // namespace

UiHit UiEventSystem::Raycast(const std::vector<UiElement>& elements, glm::vec2 pixel) {
    UiHit hit;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->screen.Contains(pixel) || !CatchesPointer(*it)) continue;
        hit.object = it->object;
        hit.element = &*it;
        hit.control = ControlOf(*it->object);
        if (hit.control) {
            const UiElement* ce = Find(elements, hit.control->gameObject());
            hit.controlInteractable = hit.control->IsInteractable() && it->interactable && (!ce || ce->interactable);
        }
        return hit;
    }
    return hit;
}

void UiEventSystem::Drag(Selectable& control, glm::vec2 pixel) {
    const UiElement* e = Find(elements_, control.gameObject());
    if (!e) return;
    if (auto* s = dynamic_cast<Slider*>(&control)) {
        using D = Slider::Direction;
        bool horizontal = s->direction == D::LeftToRight || s->direction == D::RightToLeft;
        bool reversed = s->direction == D::RightToLeft || s->direction == D::TopToBottom;
        s->setNormalizedValue(AlongDirection(e->screen, pixel, horizontal, reversed));
    } else if (auto* sb = dynamic_cast<Scrollbar*>(&control)) {
        using D = Scrollbar::Direction;
        bool horizontal = sb->direction == D::LeftToRight || sb->direction == D::RightToLeft;
        bool reversed = sb->direction == D::RightToLeft || sb->direction == D::TopToBottom;
        float t = AlongDirection(e->screen, pixel, horizontal, reversed);
        float travel = 1 - std::clamp(sb->size, 0.0f, 1.0f);
        sb->setValue(travel > 0 ? (t - sb->size * 0.5f) / travel : 0);
    }
}

void UiEventSystem::Process(Engine& engine, const PointerInput& pointer) {
    CollectUi(engine, elements_);
    UiHit hit = pointer.present ? Raycast(elements_, pointer.position) : UiHit{};
    overUi_ = hit.object != nullptr;
    hoveredObject_ = hit.object;
    Selectable* usable = hit.controlInteractable ? hit.control : nullptr;

    bool pressEdge = pointer.down && !wasDown_;
    bool releaseEdge = !pointer.down && wasDown_;
    wasDown_ = pointer.down;

    if (pressEdge) {
        pressed_ = usable;
        pressObject_ = hit.control ? &hit.control->gameObject() : hit.object;
        if (usable) Drag(*usable, pointer.position);
    } else if (pointer.down && pressed_) {
        Drag(*pressed_, pointer.position);
    }

    // Looks: hover follows the pointer unless a press is held elsewhere.
    if (Selectable* old = hovered_.get()) old->SetPointerState(false, false);
    if (Selectable* old = pressed_.get()) old->SetPointerState(false, false);
    Selectable* looks = pressed_ ? pressed_.get() : usable;
    if (looks) looks->SetPointerState(looks == usable, pointer.down && looks == usable);
    hovered_ = looks;

    if (releaseEdge) {
        Selectable* was = pressed_.get();
        GameObject* pressObj = pressObject_.get();
        pressed_.reset();
        pressObject_.reset();
        if (was) was->SetPointerState(was == usable, false);
        GameObject* releaseObj = hit.control ? &hit.control->gameObject() : hit.object;
        if (pressObj && releaseObj == pressObj && (!hit.control || usable)) {
            if (auto* rt = pressObj->GetComponent<RectTransform>()) rt->onPointerClick.Raise();
        }
        if (was && was == usable) {
            if (auto* b = dynamic_cast<Button*>(was)) b->Click();
            if (auto* t = dynamic_cast<Toggle*>(was)) t->setIsOn(!t->isOn());
        }
    }
}

}  // namespace eng
