/*
 * Fails the run on the first contact with a collider tagged Enviroment: an active hook is
 * released, then the fail sound plays and LevelFail is called on the handler found in Start.
 */
#include "game/levels/TrailerGuard.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/levels/GamePlayHandler.h"
#include "game/levels/HookStart.h"

void TrailerGuard::Start() {
    gph_ = eng::FindObjectOfType<GamePlayHandler>();
}

void TrailerGuard::OnTriggerEnter(eng::Collider& other) {
    if (hit_ || !other.CompareTag("Enviroment")) return;
    hit_ = true;
    if (HookStart::hookTrue()) HookStart::Release();
    if (GamePlayHandler* gph = gph_.get()) {
        if (eng::AudioSource* s = gph->level_fail.get()) s->Play();
        gph->LevelFail("The load hit an obstacle");
    }
}
