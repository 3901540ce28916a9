/*
 * Shows the Trailer object and hides the touched one when a collider tagged Trailer enters.
 */
#include "game/levels/TrailerOnOff.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void TrailerOnOff::OnTriggerEnter(eng::Collider& other) {
    if (!other.CompareTag("Trailer")) return;
    if (eng::GameObject* t = Trailer.get()) t->SetActive(true);
    other.gameObject().SetActive(false);
}
