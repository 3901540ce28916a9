/*
 * A Player collider hides this checkpoint, then shows the next and plays the sound; an empty next
 * ends the chain.
 */
#include "game/levels/CheckPointsHandler.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void CheckPointsHandler::OnTriggerEnter(eng::Collider& other) {
    if (!other.CompareTag("Player")) return;
    gameObject().SetActive(false);
    if (eng::GameObject* next = NextCheckPoint.get()) next->SetActive(true);
    if (eng::AudioSource* s = checkpoint.get()) s->Play();
}
