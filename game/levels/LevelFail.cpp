/*
 * Fails the level on the first touch of tagged ground or scenery, through the handler found at
 * start.
 */
#include "game/levels/LevelFail.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/levels/GamePlayHandler.h"
#include "game/levels/HookStart.h"

void LevelFail::Start() {
    GPH = eng::FindObjectOfType<GamePlayHandler>();
}

void LevelFail::OnTriggerEnter(eng::Collider& other) {
    if (count != 0 || !(other.CompareTag("OffRoad") || other.CompareTag("Enviroment"))) return;
    if (HookStart::hookTrue()) HookStart::Release();
    if (GamePlayHandler* gph = GPH.get()) {
        if (eng::AudioSource* s = gph->level_fail.get()) s->Play();
        gph->LevelFail(other.CompareTag("OffRoad") ? groundReason : sceneryReason);
    }
    // Set even when no handler was found, so later touches do nothing.
    count = 1;
}
