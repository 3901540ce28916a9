#pragma once
// The pointer (the mouse standing in for the finger) against the UI: it finds the topmost element
// under the pointer, gives the control it belongs to its hover and pressed looks, clicks buttons
// and toggles on release over the same control, and drags sliders and scrollbars. A control that
// is not interactable still takes the pointer, so a disabled button swallows its click.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UiTree.h"

namespace eng {

class Engine;
class GameObject;
class Selectable;

struct PointerInput {
    glm::vec2 position{0, 0};  // pixels, lower-left origin
    bool down = false;
    bool present = true;  // false when the pointer left the window
};

struct UiHit {
    GameObject* object = nullptr;   // the element hit, or null
    Selectable* control = nullptr;  // the control it belongs to, or null
    const UiElement* element = nullptr;
    bool controlInteractable = false;
};

class UiEventSystem {
private:
    std::vector<UiElement> elements_;
    Ref<Selectable> hovered_;
    Ref<Selectable> pressed_;
    Ref<GameObject> pressObject_;
    Ref<GameObject> hoveredObject_;
    bool wasDown_ = false;
    bool overUi_ = false;

public:
    // One pointer update: call once a frame, before the game's Update.
    void Process(Engine& engine, const PointerInput& pointer);
    // Whether the pointer was over an element that catches it in the last Process.
    bool pointerOverUi() const { return overUi_; }
    GameObject* hoveredObject() const { return hoveredObject_.get(); }

    // The topmost element under `pixel` in an element list from CollectUi.
    static UiHit Raycast(const std::vector<UiElement>& elements, glm::vec2 pixel);

private:
    void Drag(Selectable& control, glm::vec2 pixel);
};

}  // namespace eng
