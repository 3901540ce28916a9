#pragma once
// The UI of the loaded scenes in drawing order: canvases by sorting order, then each canvas's
// elements depth first (a parent before its children, siblings in order). Later entries lie on
// top, so the pointer tests the list backwards. Drawing and hit testing share this walk.
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/Rect.h"

namespace eng {

class Engine;
class GameObject;
class RectTransform;
class Canvas;
class CanvasGroup;

struct UiElement {
    GameObject* object = nullptr;
    RectTransform* rectTransform = nullptr;
    Rect screen;               // pixels, lower-left origin
    float scale = 1;           // pixels per canvas unit (for text sizes)
    float alpha = 1;           // product of the canvas groups above
    bool raycasts = true;      // no canvas group above blocks the pointer
    bool interactable = true;  // no canvas group above disables the controls
};

// The enabled, active canvases of one engine (each canvas adds itself when it is enabled and
// takes itself out when it is disabled), so that finding them costs the canvases, not a walk
// over every object of the scenes twice a frame.
class CanvasRegistry {
private:
    struct Entry {
        Canvas* canvas;
        std::size_t rootHint;  // where its branch's root stood in its scene's objects last time
    };
    struct Found {
        Canvas* canvas;
        std::size_t path, length;  // its place in the walk, in paths_
    };
    std::vector<Entry> entries_;
    // Kept between frames, so that a settled UI allocates nothing here.
    std::vector<Found> found_;
    std::vector<std::uint32_t> paths_;
    std::vector<Canvas*> roots_;

public:
    // The two components the layout reads on every element, as found last time in walk order: a
    // UI that stays as it was finds them here instead of among each object's components. An
    // entry holds while its object (told by its id, not its address) has the same components.
    struct Looked {
        std::uint64_t object = 0;
        std::uint32_t version = 0;
        RectTransform* rect = nullptr;
        CanvasGroup* group = nullptr;
    };
    std::vector<Looked>& looked() { return looked_; }

private:
    std::vector<Looked> looked_;

public:
    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    std::size_t size() const { return entries_.size(); }
    // The canvases that start a UI tree, in the order a walk over the scenes meets them (the
    // active scene's objects, then the persistent scene's, each branch depth first with the
    // children in order, taking the topmost enabled canvas of a branch and leaving what lies
    // below it to that canvas's layout), then stably by sorting order. Valid until the next call.
    const std::vector<Canvas*>& Roots(Engine& engine);
};

// Fills `out` (cleared first) with the active UI elements of the engine's loaded scenes.
void CollectUi(Engine& engine, std::vector<UiElement>& out);

}  // namespace eng
