#pragma once
// The marker that always shows the player where to go: over the next gate of the chain, or the
// finish once the gates are done, or in free roam the nearest coin still lying there. While the
// target is off the screen (or behind the camera) the marker sits on the screen's edge as an
// arrow pointing the way. It shows the distance under it.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Rect.h"

namespace eng {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace eng

class GoalMarker : public eng::Component {
public:
    // Where the marker goes for a target's screen point: over it, or pinned to an edge.
    enum class Edge { None, Left, Right, Top, Bottom };
    struct Placement {
        glm::vec2 position{0, 0};  // pixels, lower-left origin
        Edge edge = Edge::None;
    };

    static constexpr float kEdgeMargin = 70;       // px kept clear round the screen's edge
    static constexpr float kAboveTarget = 3.5f;    // m over the target the marker floats
    static constexpr float kRescanSeconds = 0.5f;  // s between looks for new gates and coins

    eng::Ref<eng::RectTransform> marker;  // the marker's own rectangle, on the HUD
    eng::Ref<eng::Image> arrow;           // its arrow: down over the target, out on an edge
    eng::Ref<eng::Text> distanceText;     // "48 m"
    // The driving controls a thumb rests on: a marker pinned to an edge never sits over them.
    std::vector<eng::Ref<eng::RectTransform>> keepClearOf;
    // The panels a marker over its target slips under rather than covers (the level's hint
    // strip), so their text stays readable.
    std::vector<eng::Ref<eng::RectTransform>> staysUnder;

    // The marker for a target at `screen` (pixels, z the distance in front of the camera) on a
    // screen area of `area` shrunk by the edge margin.
    static Placement Place(glm::vec3 screen, const eng::Rect& area);
    // A placement pinned to an edge slid along that edge to the nearest spot where a marker of
    // `size` covers none of `keepClear` and stays in `area`; where the edge has no such spot it
    // steps inwards past them. A marker over its target is left where it is.
    static Placement KeepClear(Placement at, glm::vec2 size, const eng::Rect& area,
                               const std::vector<eng::Rect>& keepClear);
    // A placement over its target moved down to just below each of `panels` a marker of `size`
    // would cover: its arrow still points down at the target, which lies below it. A marker
    // pinned to an edge is left where it is.
    static Placement BelowPanels(Placement at, glm::vec2 size, const std::vector<eng::Rect>& panels);
    // The object the marker points at now, or null when there is none.
    eng::GameObject* Target() const;

    void LateUpdate() override;

private:
    std::vector<eng::Ref<eng::GameObject>> gates_;  // every checkpoint, shown or not
    std::vector<eng::Ref<eng::GameObject>> goals_;
    std::vector<eng::Ref<eng::GameObject>> coins_;
    float sinceScan_ = kRescanSeconds;

    void Rescan();
};
