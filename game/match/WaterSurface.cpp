/*
 * Keeps a list of the enabled water surfaces for each engine and answers whether a world point
 * lies in one of them. Enabling and disabling maintain the list that At walks.
 */
#include "game/match/WaterSurface.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

std::vector<WaterSurface*>& WaterSurface::active() {
    // Each engine (a test's fresh world) starts with no water.
    static eng::PerEngine<std::vector<WaterSurface*>> slot;
    return slot.get();
}

void WaterSurface::OnEnable() {
    auto& list = active();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void WaterSurface::OnDisable() {
    auto& list = active();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool WaterSurface::Contains(const glm::vec3& point) const {
    // Testing in the object's own space lets the box turn with it. At the default size half.y is
    // 0.01, so local y may run from -0.59 to 0.11.
    const glm::vec3 p = transform().InverseTransformPoint(point);
    const glm::vec3 half = size * 0.5f;
    return std::abs(p.x) <= half.x && std::abs(p.z) <= half.z && p.y <= half.y + kHeightAbove &&
           p.y >= half.y - kDepthBelow;
}

const WaterSurface* WaterSurface::At(const glm::vec3& point) {
    for (const WaterSurface* w : active())
        if (w->Contains(point)) return w;
    return nullptr;
}
