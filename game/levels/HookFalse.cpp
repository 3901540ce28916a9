/*
 * Releases the hook and clears the mud detector's check_hook when the hook or the player enters,
 * then switches its own object off once the player leaves.
 */
#include "game/levels/HookFalse.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/levels/HookStart.h"
#include "game/levels/mudDetectorScript.h"

void HookFalse::OnTriggerEnter(eng::Collider& other) {
    if (!other.CompareTag("hook") && !other.CompareTag("Player")) return;
    HookStart::Release();
    if (mudDetectorScript* mud = mds.get()) mud->check_hook = false;
}

void HookFalse::OnTriggerExit(eng::Collider& other) {
    if (other.CompareTag("Player")) gameObject().SetActive(false);
}
