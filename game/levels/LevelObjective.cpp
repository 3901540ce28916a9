/*
 * Wins the level through the handler found at start, on the first player contact; the count then
 * blocks repeats from further player colliders.
 */
#include "game/levels/LevelObjective.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/levels/GamePlayHandler.h"

void LevelObjective::Start() {
    GPH = eng::FindObjectOfType<GamePlayHandler>();
}

void LevelObjective::OnTriggerEnter(eng::Collider& other) {
    if (count != 0 || !other.CompareTag("Player")) return;
    if (GamePlayHandler* gph = GPH.get()) {
        if (eng::AudioSource* s = gph->level_win.get()) s->Play();
        gph->LevelWin();
    }
    count = 1;
}
