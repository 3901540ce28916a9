/*
 * Keeps layer names and a symmetric collision matrix, one 32-bit row per layer, and exposes name
 * lookups and mask building through the current engine's table. Layers outside 0..31 are
 * tolerated: reads give an empty name or false, and writes do nothing.
 */
#include "engine/core/Layers.h"

#include "engine/core/Engine.h"

namespace eng {

LayerTable::LayerTable() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    matrix_.fill(0xffffffffu);
}

int LayerTable::NameToLayer(std::string_view name) const {
    // Unnamed slots hold empty strings, so an empty name would otherwise match slot 3.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
    static const std::string empty;
    return (layer >= 0 && layer < kCount) ? names_[layer] : empty;
}

void LayerTable::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) names_[layer] = std::move(name);
}

bool LayerTable::Collides(int a, int b) const {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    return (matrix_[a] >> b) & 1u;
}

void LayerTable::SetCollides(int a, int b, bool collide) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
    // Both rows change together, so Collides gives the same answer in either order. Clearing (0,
    // 4) drops bit 4 of row 0 and bit 0 of row 4.
    if (collide) {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
}

int LayerMask::NameToLayer(std::string_view name) {
    return Engine::Current().layers().NameToLayer(name);
}
const std::string& LayerMask::LayerToName(int layer) {
    return Engine::Current().layers().LayerToName(layer);
}
// Unknown names add no bit. With the default names, "Water" and "UI" give 16 | 32 = 48.
std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

}  // namespace eng
