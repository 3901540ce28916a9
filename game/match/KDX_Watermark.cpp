/*
 * Holds the surviving watermark in a per-engine slot, which Start either claims or, when another
 * live one has it, leaves alone.
 */
#include "game/match/KDX_Watermark.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

eng::Ref<KDX_Watermark>& KDX_Watermark::instance() {
    static eng::PerEngine<eng::Ref<KDX_Watermark>> slot;
    return slot.get();
}

KDX_Watermark* KDX_Watermark::Instance() {
    KDX_Watermark* live = instance().get();
    // One already being destroyed counts as absent, so a new one can take the slot.
    return live && !live->gameObject().destroying() ? live : nullptr;
}

void KDX_Watermark::Start() {
    if (KDX_Watermark* live = Instance(); live && live != this) {
        eng::Destroy(gameObject());
        return;
    }
    instance() = this;
    eng::DontDestroyOnLoad(gameObject());
}
