#pragma once
// Keeps the HUD out of an ad's place while that ad shows. Every element of the HUD that reaches
// into the place (a control, a picture, a text; containers are looked into, not judged whole) is
// faded out and lets the pointer through, and comes back exactly as it was when the place is
// given up. Active flags are left alone: the steering kind and the goal marker switch those
// themselves every frame.
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Rect.h"

namespace eng {
class CanvasGroup;
class GameObject;
}  // namespace eng

class AdPlaceReserve {
public:
    // Hides what lies in `place` (screen pixels). Run again each frame while the place is
    // reserved: what has moved in since is hidden too.
    void Reserve(eng::GameObject& hud, const eng::Rect& place);
    void Release();
    int hidden() const { return int(hidden_.size()); }

private:
    void Visit(eng::GameObject& go, const eng::Rect& place);
    void Hide(eng::GameObject& go);

    struct Hidden {
        eng::Ref<eng::CanvasGroup> group;
        float alpha = 1;
        bool blocksRaycasts = true;
        bool interactable = true;
    };
    std::vector<Hidden> hidden_;
};
