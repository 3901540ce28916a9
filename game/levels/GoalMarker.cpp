/*
 * Turns a target in the world into a marker position on the HUD each frame. LateUpdate refreshes
 * the candidate lists at intervals, lets Target pick one, projects it and passes the point through
 * Place, KeepClear and BelowPanels. KeepClear moves only markers pinned to an edge and BelowPanels
 * only those over their target, so a placement is shifted by one of them at most. These steps work
 * in screen pixels; the result is converted to the parent's units at the very end.
 */
#include "game/levels/GoalMarker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "game/levels/CheckPointsHandler.h"
#include "game/levels/CoinsCollection.h"
#include "game/levels/LevelObjective.h"

namespace {

// Hidden objects are collected too, so one that is switched on between two scans can be picked at
// once. NearestShown does the filtering at the time of use.
template <class T>
std::vector<eng::Ref<eng::GameObject>> ObjectsWith() {
    std::vector<eng::Ref<eng::GameObject>> out;
    for (T* c : eng::FindObjectsOfType<T>(true))
        if (!c->gameObject().destroying()) out.emplace_back(&c->gameObject());
    return out;
}

// The nearest of `among` that is shown, or null.
eng::GameObject* NearestShown(const std::vector<eng::Ref<eng::GameObject>>& among, glm::vec3 from) {
    eng::GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& ref : among) {
        eng::GameObject* go = ref.get();
        if (!go || go->destroying() || !go->activeInHierarchy()) continue;
        const float d = glm::distance(go->transform().position(), from);
        // Strictly less, so of two objects at the same distance the earlier in the list stays
        // chosen.
        if (d < bestDistance) {
            bestDistance = d;
            best = go;
        }
    }
    return best;
}

eng::SpriteRef ArrowFor(GoalMarker::Edge edge) {
    // One sprite per direction, made once and shared by every marker.
    static const eng::SpriteRef down = eng::MakeSprite("markerDown", eng::SpriteShape::ArrowDown);
    static const eng::SpriteRef left = eng::MakeSprite("markerLeft", eng::SpriteShape::ArrowLeft);
    static const eng::SpriteRef right = eng::MakeSprite("markerRight", eng::SpriteShape::ArrowRight);
    static const eng::SpriteRef up = eng::MakeSprite("markerUp", eng::SpriteShape::ArrowUp);
    switch (edge) {
        case GoalMarker::Edge::Left:
            return left;
        case GoalMarker::Edge::Right:
            return right;
        case GoalMarker::Edge::Top:
            return up;
        // A marker over its target shares the down arrow with the bottom edge.
        case GoalMarker::Edge::None:
        case GoalMarker::Edge::Bottom:
            return down;
    }
    return down;
}

}  // namespace

GoalMarker::Placement GoalMarker::Place(glm::vec3 screen, const eng::Rect& area) {
    const glm::vec2 centre = area.center();
    // At least one pixel each way, because the offsets are divided by these below and a tiny
    // screen could make the area empty or negative.
    const glm::vec2 half{std::max(area.width * 0.5f, 1.0f), std::max(area.height * 0.5f, 1.0f)};
    const glm::vec2 point{screen.x, screen.y};
    if (screen.z > 0 && point.x >= area.x && point.x <= area.xMax() && point.y >= area.y &&
        point.y <= area.yMax())
        return {point, Edge::None};
    // Off the screen: out along the line from the centre to the point. Behind the camera the
    // projection mirrors, so the way round is the other side.
    glm::vec2 d = point - centre;
    if (screen.z <= 0) d = -d;
    // Without a direction, reach would be zero and the division below would fail. Downwards pins
    // the marker to the bottom edge.
    if (glm::length(d) < 1e-3f) d = {0, -1};  // straight behind: turn round
    const glm::vec2 n{std::abs(d.x) / half.x, std::abs(d.y) / half.y};
    // The larger ratio tells which edge the line meets first. With half sizes 400 and 200 and d =
    // (800, 100), n is (2, 0.5) and reach is 2, so the marker lands at (400, 50) from the centre,
    // on the right edge. Equal ratios, the corners, count as left or right.
    const float reach = std::max(n.x, n.y);
    Placement out{centre + d / reach, Edge::None};
    if (n.x >= n.y)
        out.edge = d.x < 0 ? Edge::Left : Edge::Right;
    else
        out.edge = d.y < 0 ? Edge::Bottom : Edge::Top;
    return out;
}

namespace {

// Two boxes overlap when their centres are closer than half their summed sizes on both axes:
// widths of 40 and 100 overlap across below 70. Boxes that only touch don't count, which lets the
// callers place a marker flush against a rectangle.
bool Covers(glm::vec2 centre, glm::vec2 size, const eng::Rect& r) {
    const glm::vec2 gap = glm::abs(centre - r.center());
    return gap.x < (size.x + r.width) * 0.5f && gap.y < (size.y + r.height) * 0.5f;
}

bool CoversAny(glm::vec2 centre, glm::vec2 size, const std::vector<eng::Rect>& rects) {
    return std::any_of(rects.begin(), rects.end(), [&](const eng::Rect& r) { return Covers(centre, size, r); });
}

}  // namespace

GoalMarker::Placement GoalMarker::KeepClear(Placement at, glm::vec2 size, const eng::Rect& area,
                                            const std::vector<eng::Rect>& keepClear) {
    if (at.edge == Edge::None || !CoversAny(at.position, size, keepClear)) return at;
    // Along the edge: x on the top and bottom, y on the sides. The spots worth trying are just
    // past either side of each control.
    const int along = at.edge == Edge::Top || at.edge == Edge::Bottom ? 0 : 1;
    const float lo = along == 0 ? area.x : area.y;
    const float hi = along == 0 ? area.xMax() : area.yMax();
    const float from = at.position[along];
    float best = 0;
    float bestShift = std::numeric_limits<float>::max();
    for (const eng::Rect& r : keepClear) {
        const float rMin = along == 0 ? r.x : r.y;
        const float rMax = along == 0 ? r.xMax() : r.yMax();
        // For a control from 100 to 200 and a marker 40 wide the spots are 80 and 220. A marker at
        // 130 takes 80, a shift of 50 against 90, if that spot is free.
        for (float spot : {rMin - size[along] * 0.5f, rMax + size[along] * 0.5f}) {
            glm::vec2 p = at.position;
            p[along] = spot;
            // Checked against all the controls, since stepping past one can land on its neighbour.
            // The limits apply to the marker's centre.
            if (spot < lo || spot > hi || CoversAny(p, size, keepClear)) continue;
            if (std::abs(spot - from) < bestShift) {
                bestShift = std::abs(spot - from);
                best = spot;
            }
        }
    }
    if (bestShift < std::numeric_limits<float>::max()) {
        at.position[along] = best;
        return at;
    }
    // The whole edge is taken: off the edge, inwards, just past what the marker covers.
    const int across = 1 - along;
    const bool fromLow = at.edge == Edge::Bottom || at.edge == Edge::Left;
    for (const eng::Rect& r : keepClear) {
        if (!Covers(at.position, size, r)) continue;
        const float rMin = across == 0 ? r.x : r.y;
        const float rMax = across == 0 ? r.xMax() : r.yMax();
        const float past = fromLow ? rMax + size[across] * 0.5f : rMin - size[across] * 0.5f;
        // Max and min let the marker move only inwards. On the bottom edge, a control whose top is
        // at 150 puts a marker 60 tall at 180.
        at.position[across] = fromLow ? std::max(at.position[across], past) : std::min(at.position[across], past);
    }
    return at;
}

GoalMarker::Placement GoalMarker::BelowPanels(Placement at, glm::vec2 size,
                                              const std::vector<eng::Rect>& panels) {
    if (at.edge != Edge::None) return at;
    // Every move is downwards, so one pass a panel settles it even where panels stack.
    for (size_t pass = 0; pass < panels.size(); ++pass) {
        bool moved = false;
        for (const eng::Rect& r : panels)
            if (Covers(at.position, size, r)) {
                // The marker's top meets the panel's lower edge: with that edge at 600 and a
                // height of 60, the centre goes to 570.
                at.position.y = r.y - size.y * 0.5f;
                moved = true;
            }
        if (!moved) break;
    }
    return at;
}

void GoalMarker::Rescan() {
    gates_ = ObjectsWith<CheckPointsHandler>();
    goals_ = ObjectsWith<LevelObjective>();
    coins_ = ObjectsWith<CoinsCollection>();
}

// Distances are measured from the player car, so without one there is no target. A shown gate wins
// over a nearer finish. The goal list also holds hidden finishes, so coins are considered only
// where the last scan found no finish at all.
eng::GameObject* GoalMarker::Target() const {
    const eng::CarController* car = eng::CarController::PlayerCar();
    if (!car) return nullptr;
    const glm::vec3 from = car->transform().position();
    if (eng::GameObject* gate = NearestShown(gates_, from)) return gate;
    if (eng::GameObject* goal = NearestShown(goals_, from)) return goal;
    // A level has a finish; free roam has only its coins to go for.
    if (!goals_.empty()) return nullptr;
    return NearestShown(coins_, from);
}

void GoalMarker::LateUpdate() {
    eng::RectTransform* rt = marker.get();
    if (!rt) return;
    sinceScan_ += eng::Time::unscaledDeltaTime();
    // The counter starts at the full interval, so the first pass scans before Target reads the
    // lists. Unscaled time keeps the scans going while the game is paused.
    if (sinceScan_ >= kRescanSeconds) {
        sinceScan_ = 0;
        Rescan();
    }
    eng::GameObject* target = Target();
    eng::Camera* camera = eng::Camera::main();
    eng::RectTransform* parent = rt->parentRect();
    if (!target || !camera || !parent) {
        rt->gameObject().SetActive(false);
        return;
    }
    const glm::vec3 goal = target->transform().position();
    const eng::Rect screen = parent->screenRect();
    eng::Rect area{screen.x + kEdgeMargin, screen.y + kEdgeMargin, screen.width - 2 * kEdgeMargin,
                   screen.height - 2 * kEdgeMargin};
    // Pixels to the parent's own units about its centre, where the marker is anchored.
    const eng::Rect own = parent->rect();
    // Units per pixel: a parent 1280 units wide shown on 1920 pixels gives 2/3. A screen without
    // size falls back to 1 instead of dividing by zero.
    const glm::vec2 scale{screen.width > 0 ? own.width / screen.width : 1,
                          screen.height > 0 ? own.height / screen.height : 1};
    std::vector<eng::Rect> controls;
    for (const auto& ref : keepClearOf)
        if (eng::RectTransform* c = ref.get(); c && c->gameObject().activeInHierarchy())
            controls.push_back(c->screenRect());
    std::vector<eng::Rect> panels;
    for (const auto& ref : staysUnder)
        if (eng::RectTransform* p = ref.get(); p && p->gameObject().activeInHierarchy())
            panels.push_back(p->screenRect());
    // Back to pixels, to match the rectangles: 80 units at 2/3 are 120 pixels.
    const glm::vec2 size = glm::vec2(rt->rect().width, rt->rect().height) / scale;
    const Placement at = BelowPanels(
        KeepClear(Place(camera->WorldToScreenPoint(goal + glm::vec3(0, kAboveTarget, 0)), area), size, area,
                  controls),
        size, panels);
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->anchoredPosition = (at.position - screen.center()) * scale;
    rt->gameObject().SetActive(true);
    if (eng::Image* a = arrow.get()) a->sprite = ArrowFor(at.edge);
    if (eng::Text* t = distanceText.get()) {
        const eng::CarController* car = eng::CarController::PlayerCar();
        // Measured to the target itself, not to the raised point the marker floats at.
        const float metres = car ? glm::distance(car->transform().position(), goal) : 0;
        t->text = std::to_string(int(std::lround(metres))) + " m";
    }
}
