/*
 * Activates the referenced rocks when a collider tagged Player enters; nothing here switches them
 * off again.
 */
#include "game/levels/stonetriggers.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void stonetriggers::OnTriggerEnter(eng::Collider& other) {
    if (!other.CompareTag("Player")) return;
    if (eng::GameObject* s = stone.get()) s->SetActive(true);
}
