/*
 * Passes a horn press on to the player's vehicle as a broadcast message.
 */
#include "game/match/KDX_ButtonSiren.h"

#include "engine/core/GameObject.h"

void KDX_ButtonSiren::Horn() {
    if (!playerCar) playerCar = eng::GameObject::FindWithTag("Player");
    if (eng::GameObject* car = playerCar.get()) car->BroadcastMessage("Horn");
}
