/*
 * Waits in a coroutine, then looks up the collider and enables it; an object without one is left
 * alone.
 */
#include "game/match/KDX_DelayedColliderEnable.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void KDX_DelayedColliderEnable::Start() {
    StartCoroutine(EnableLater());
}

eng::Routine KDX_DelayedColliderEnable::EnableLater() {
    co_await eng::WaitForSeconds{kDelay};
    col = GetComponent<eng::Collider>();
    if (eng::Collider* c = col.get()) c->setEnabled(true);
}
