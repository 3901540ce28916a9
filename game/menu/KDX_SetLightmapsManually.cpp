/*
 * Copies lighting settings between two models by pairing their renderers by position in the list,
 * not by name, so the pairs only match when both models have the same layout. The component is
 * kept in one slot per engine and looked up again when the slot is empty.
 */
#include "game/menu/KDX_SetLightmapsManually.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

eng::Ref<KDX_SetLightmapsManually>& KDX_SetLightmapsManually::instance() {
    static eng::PerEngine<eng::Ref<KDX_SetLightmapsManually>> slot;
    return slot.get();
}

KDX_SetLightmapsManually* KDX_SetLightmapsManually::Instance() {
    eng::Ref<KDX_SetLightmapsManually>& inst = instance();
    // A component whose object is already being destroyed is still reachable here, so it is passed
    // over.
    if (KDX_SetLightmapsManually* live = inst.get(); live && !live->gameObject().destroying()) return live;
    KDX_SetLightmapsManually* found = eng::FindObjectOfType<KDX_SetLightmapsManually>(true);
    if (!found) found = &eng::GameObject::Create("SetLightmaps").AddComponent<KDX_SetLightmapsManually>();
    inst = found;
    return found;
}

void KDX_SetLightmapsManually::AlignLightmaps(const eng::GameObject& reference, eng::GameObject& target) {
    const std::vector<eng::Renderer*> from = reference.GetComponentsInChildren<eng::Renderer>(true);
    const std::vector<eng::Renderer*> to = target.GetComponentsInChildren<eng::Renderer>(true);
    referenceRenderers.assign(from.begin(), from.end());
    targetRenderers.assign(to.begin(), to.end());
    // With five reference renderers and three targets, three pairs are copied, though the lists
    // above keep all eight.
    for (std::size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
        to[i]->lightmapIndex = from[i]->lightmapIndex;
        to[i]->lightmapScaleOffset = from[i]->lightmapScaleOffset;
        // Our lighting is worked out live; what a renderer carries of it is whether it casts and
        // takes shadows.
        to[i]->castShadows = from[i]->castShadows;
        to[i]->receiveShadows = from[i]->receiveShadows;
    }
}
