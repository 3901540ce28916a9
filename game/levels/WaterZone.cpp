/*
 * Answers whether a world point is under water by walking a per-engine list instead of searching
 * the scene. Zones enter the list when enabled and leave it when disabled, and the first one in
 * the list that holds the point wins.
 */
#include "game/levels/WaterZone.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {
// The water of the running engine: a truck asks every step for every wheel, so no scene search.
eng::PerEngine<std::vector<eng::Ref<WaterZone>>> g_zones;
}  // namespace

bool WaterZone::Contains(glm::vec3 world) const {
    // Measured in the zone's own frame, so a turned zone needs no extra care. The edges count as
    // inside: at the default size, local x = 5 is still in.
    const glm::vec3 p = transform().InverseTransformPoint(world);
    return std::abs(p.x) <= size.x * 0.5f && std::abs(p.z) <= size.y * 0.5f && p.y >= -depth &&
           p.y <= kAboveSurface;
}

WaterZone* WaterZone::At(glm::vec3 world) {
    for (const eng::Ref<WaterZone>& ref : g_zones.get())
        if (WaterZone* z = ref.get(); z && z->isActiveAndEnabled() && z->Contains(world)) return z;
    return nullptr;
}

void WaterZone::OnEnable() {
    std::vector<eng::Ref<WaterZone>>& zones = g_zones.get();
    // References to destroyed zones are swept here, so the list does not grow with them.
    std::erase_if(zones, [](const eng::Ref<WaterZone>& z) { return !z.get(); });
    zones.emplace_back(this);
}

void WaterZone::OnDisable() {
    std::erase_if(g_zones.get(),
                  [this](const eng::Ref<WaterZone>& z) { return !z.get() || z.get() == this; });
}
