#pragma once
// The pointers (the mouse, each touching finger, a script's finger) against the UI: for each it
// finds the topmost element under it, gives the control it belongs to its hover and pressed looks,
// clicks buttons and toggles on release over the same control, drags sliders and scrollbars, and
// holds pedals (PointerHandler) from press to release. A control that is not interactable still
// takes the pointer, so a disabled button swallows its click. Pointers are independent: one thumb
// can hold the accelerator while the other steers.
#include <glm/glm.hpp>
#include <map>
#include <span>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/ui/UiTree.h"

namespace eng {

class Engine;
class GameObject;
class PointerHandler;
class Selectable;

struct UiHit {
    GameObject* object = nullptr;   // the element hit, or null
    Selectable* control = nullptr;  // the control it belongs to, or null
    const UiElement* element = nullptr;
    bool controlInteractable = false;
};

class UiEventSystem {
private:
    struct Finger {
        Ref<Selectable> pressed;      // the control the press began on, if usable
        Ref<GameObject> pressObject;  // the element or control the press began on
        Ref<PointerHandler> held;     // the pedal it holds
        bool down = false;
        bool pressedOnUi = false;
        bool overUi = false;
        bool present = false;
        glm::vec2 position{0, 0};
    };

    std::vector<UiElement> elements_;
    std::map<int, Finger> fingers_;
    std::vector<Ref<Selectable>> looks_;  // controls given hover or pressed looks last frame
    Ref<GameObject> hoveredObject_;
    CanvasRegistry canvases_;

public:
    // One frame's pointer samples, in the order they happened (a press and its release may both
    // be there): call once a frame, before the game's Update. A pointer with no sample keeps its
    // state; one whose last sample is not present is forgotten.
    void Process(Engine& engine, std::span<const PointerInput> samples);
    void Process(Engine& engine, const PointerInput& pointer) { Process(engine, std::span(&pointer, 1)); }
    // A control worked by name (an input's ControlCommand): the active object of that name gets
    // the click, or its slider the value. A control that is not there or cannot be used now is
    // left alone, as a finger on it would be.
    void Work(Engine& engine, const ControlCommand& command);
    // Whether a pointer was over an element that catches it in the last Process.
    bool pointerOverUi(int id = kMousePointer) const;
    GameObject* hoveredObject() const { return hoveredObject_.get(); }
    // Whether pointer `id` is held down on the UI (pressed over an element) rather than on the world.
    bool pointerHeldOnUi(int id) const;
    // No pointer known and no looks to clear: a frame without samples has nothing to do.
    bool idle() const { return fingers_.empty() && looks_.empty(); }

    // The engine's enabled canvases (the engine's own UI event system keeps them).
    CanvasRegistry& canvases() { return canvases_; }

    // The topmost element under `pixel` in an element list from CollectUi.
    static UiHit Raycast(const std::vector<UiElement>& elements, glm::vec2 pixel);

private:
    void Drag(Selectable& control, glm::vec2 pixel);
    void Sample(int id, Finger& f, const PointerInput& p);
    void Release(int id, Finger& f, const UiHit& hit);
};

}  // namespace eng
