#pragma once
// The UI of the loaded scenes in drawing order: canvases by sorting order, then each canvas's
// elements depth first (a parent before its children, siblings in order). Later entries lie on
// top, so the pointer tests the list backwards. Drawing and hit testing share this walk.
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/Rect.h"

namespace eng {

class Engine;
class GameObject;
class RectTransform;
class Canvas;

struct UiElement {
    GameObject* object = nullptr;
    RectTransform* rectTransform = nullptr;
    Rect screen;       // pixels, lower-left origin
    float scale = 1;   // pixels per canvas unit (for text sizes)
    float alpha = 1;   // product of the canvas groups above
    bool raycasts = true;    // no canvas group above blocks the pointer
    bool interactable = true;  // no canvas group above disables the controls
};

// Fills `out` (cleared first) with the active UI elements of the engine's loaded scenes.
void CollectUi(Engine& engine, std::vector<UiElement>& out);

}  // namespace eng
