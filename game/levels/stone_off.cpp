/*
 * Destroys its own object when it meets a collider tagged OffRoad; other tags do nothing.
 */
#include "game/levels/stone_off.h"

#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"

void stone_off::OnTriggerEnter(eng::Collider& other) {
    if (other.CompareTag("OffRoad")) eng::Destroy(gameObject());
}
