/*
 * Turns pointer samples into hovers, presses, drags and clicks on the element list that Process
 * collects first. Sample hit-tests one sample against that list, acts on the press and release
 * edges and remembers in the pointer's Finger what the press began on, which Drag and Release then
 * use. After the samples, a second pass over the fingers sets the looks, so they show the state at
 * the end of the frame. Work bypasses the pointers and acts on an object found by name.
 */
#include "engine/ui/UiEventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace eng {

namespace {

// Climbs to the nearest enabled control, so a label inside a button counts as the button. The
// canvas's own object is still searched before the climb ends.
Selectable* ControlOf(GameObject& go) {
    for (Transform* t = &go.transform(); t; t = t->parent()) {
        for (Selectable* s : t->gameObject().GetComponents<Selectable>())
            if (s->enabled()) return s;
        // The pointer stops at the canvas.
        if (t->gameObject().GetComponent<Canvas>()) break;
    }
    return nullptr;
}

// A plain layout object, with no enabled control or raycast target graphic of its own, lets the
// pointer through to the elements below it.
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
    // With r.x = 100 and a width of 200, p.x = 150 gives 0.25, or 0.75 when reversed. A rectangle
    // without extent counts as 0 before the reversal instead of dividing by zero.
    float t =
        horizontal ? (r.width > 0 ? (p.x - r.x) / r.width : 0) : (r.height > 0 ? (p.y - r.y) / r.height : 0);
    t = std::clamp(t, 0.0f, 1.0f);
    return reversed ? 1 - t : t;
}

PointerHandler* HandlerOf(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        for (PointerHandler* h : t->gameObject().GetComponents<PointerHandler>())
            if (h->isActiveAndEnabled()) return h;
        // The pointer stops at the canvas.
        if (t->gameObject().GetComponent<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace

UiHit UiEventSystem::Raycast(const std::vector<UiElement>& elements, glm::vec2 pixel) {
    UiHit hit;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->screen.Contains(pixel) || !CatchesPointer(*it)) continue;
        hit.object = it->object;
        // Points into the caller's vector, so it holds only until that list is changed.
        hit.element = &*it;
        hit.control = ControlOf(*it->object);
        if (hit.control) {
            // A canvas group between the control and the element hit can switch off the element
            // alone, so the flags of both count. The control stays in the hit even when it is not
            // interactable; callers must check the flag.
            const UiElement* ce = Find(elements, hit.control->gameObject());
            hit.controlInteractable =
                hit.control->IsInteractable() && it->interactable && (!ce || ce->interactable);
        }
        return hit;
    }
    return hit;
}

// The value follows the pointer's absolute place on the control's rectangle, so a press alone
// already moves it there. Other kinds of control are left untouched.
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
        // The handle's centre follows the pointer over the track less the handle's own length:
        // with size 0.2, t = 0.3 gives (0.3 - 0.1) / 0.8 = 0.25, and t below 0.1 goes negative and
        // is clamped by setValue. A handle as long as the track has no travel and gives 0.
        float travel = 1 - std::clamp(sb->size, 0.0f, 1.0f);
        sb->setValue(travel > 0 ? (t - sb->size * 0.5f) / travel : 0);
    }
}

bool UiEventSystem::pointerOverUi(int id) const {
    auto it = fingers_.find(id);
    return it != fingers_.end() && it->second.overUi;
}

bool UiEventSystem::pointerHeldOnUi(int id) const {
    auto it = fingers_.find(id);
    return it != fingers_.end() && it->second.down && it->second.pressedOnUi;
}

void UiEventSystem::Work(Engine& engine, const ControlCommand& command) {
    GameObject* go = engine.FindByName(command.name);
    if (!go) return;
    if (command.click) {
        if (Button* b = go->GetComponent<Button>()) b->Click();
        return;
    }
    if (Slider* s = go->GetComponent<Slider>()) s->setValue(command.value);
}

void UiEventSystem::Release(int id, Finger& f, const UiHit& hit) {
    Selectable* usable = hit.controlInteractable ? hit.control : nullptr;
    // The press is copied out and cleared before any handler runs, so code called from a handler
    // finds the pointer already let go.
    Selectable* was = f.pressed.get();
    GameObject* pressObj = f.pressObject.get();
    PointerHandler* held = f.held.get();
    f.pressed.reset();
    f.pressObject.reset();
    f.held.reset();
    f.pressedOnUi = false;
    if (held) held->OnPointerReleased(id);
    // A hit on any part of a control counts as the control: a press on a button's label and a
    // release on its edge still make a click.
    GameObject* releaseObj = hit.control ? &hit.control->gameObject() : hit.object;
    if (pressObj && releaseObj == pressObj && (!hit.control || usable)) {
        if (auto* rt = pressObj->GetComponent<RectTransform>()) rt->onPointerClick.Raise();
    }
    if (was && was == usable) {
        if (auto* b = dynamic_cast<Button*>(was)) b->Click();
        if (auto* t = dynamic_cast<Toggle*>(was)) t->setIsOn(!t->isOn());
    }
}

void UiEventSystem::Sample(int id, Finger& f, const PointerInput& p) {
    // A pointer that is gone hits nothing, so one that vanishes while down still releases its
    // pedal but clicks nothing.
    UiHit hit = p.present ? Raycast(elements_, p.position) : UiHit{};
    Selectable* usable = hit.controlInteractable ? hit.control : nullptr;
    f.overUi = hit.object != nullptr;
    f.present = p.present;
    f.position = p.position;
    const bool down = p.down && p.present;
    // f.down still holds the previous sample's state here; the edges must be taken before it is
    // overwritten.
    const bool pressEdge = down && !f.down;
    const bool releaseEdge = !down && f.down;
    f.down = down;
    if (pressEdge) {
        f.pressed = usable;
        f.pressObject = hit.control ? &hit.control->gameObject() : hit.object;
        f.pressedOnUi = hit.object != nullptr;
        if (usable) Drag(*usable, p.position);
        // A pedal under a control that is switched off stays up, as a disabled button does.
        if (!hit.control || usable) {
            if (PointerHandler* h = HandlerOf(hit.object)) {
                f.held = h;
                h->OnPointerPressed(id);
            }
        }
    } else if (down) {
        // The drag stays with the control the press began on, even after the pointer has left it.
        if (Selectable* s = f.pressed.get()) Drag(*s, p.position);
    } else if (releaseEdge) {
        Release(id, f, hit);
    }
}

void UiEventSystem::Process(Engine& engine, std::span<const PointerInput> samples) {
    CollectUi(engine, elements_);
    for (const PointerInput& p : samples) Sample(p.id, fingers_[p.id], p);
    // Sample has already run the release of a pointer that is not present, so no held pedal is
    // lost with its finger.
    std::erase_if(fingers_, [](const auto& kv) { return !kv.second.present && !kv.second.down; });

    // Looks: each pointer's pressed control, or the one it hovers when it holds none.
    for (const Ref<Selectable>& r : looks_)
        if (Selectable* s = r.get()) s->SetPointerState(false, false);
    looks_.clear();
    hoveredObject_.reset();
    for (auto& [id, f] : fingers_) {
        // Tested afresh because a pointer without a sample keeps its old position while the
        // elements under it may have moved.
        UiHit hit = f.present ? Raycast(elements_, f.position) : UiHit{};
        if (id == kMousePointer || !hoveredObject_) hoveredObject_ = hit.object;
        Selectable* usable = hit.controlInteractable ? hit.control : nullptr;
        Selectable* looks = f.pressed ? f.pressed.get() : usable;
        if (!looks) continue;
        const bool over = looks == usable;
        // A held control loses its pressed look while the pointer is off it. The current flags are
        // kept in the result because two pointers can share a control, and the second must not
        // wipe the look the first gave.
        looks->SetPointerState(over || looks->isHighlighted(), (f.down && over) || looks->isPressed());
        looks_.emplace_back(looks);
    }
}

}  // namespace eng
