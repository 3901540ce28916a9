/*
 * Start launches a coroutine that waits out the lifetime, then destroys the whole object.
 */
#include "game/match/KDX_SelfDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

void KDX_SelfDestroy::Start() {
    StartCoroutine(DestroyLater());
}

eng::Routine KDX_SelfDestroy::DestroyLater() {
    co_await eng::WaitForSeconds{kLifetime};
    eng::Destroy(gameObject());
}
