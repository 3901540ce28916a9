/*
 * Listens for the match's player-spawned event while enabled and, when it fires, points the camera
 * on this object at the match's current player vehicle.
 */
#include "game/match/SpawnedPlayerCamera.h"

#include "engine/core/Engine.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_VehicleCamera.h"

void SpawnedPlayerCamera::OnEnable() {
    eng::Ref<SpawnedPlayerCamera> self(this);
    // The callback captures a Ref and resolves it when the event fires, so it does nothing if the
    // component is no longer there.
    token_ = KDX_GameplayHandler::OnPlayerSpawned().Subscribe([self](KDX_PlayerHandler*) {
        if (SpawnedPlayerCamera* live = self.get()) live->Follow();
    });
}

void SpawnedPlayerCamera::OnDisable() {
    KDX_GameplayHandler::OnPlayerSpawned().Unsubscribe(token_);
    token_ = 0;
}

void SpawnedPlayerCamera::Follow() {
    KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    auto* cam = GetComponent<KDX_VehicleCamera>();
    eng::GameObject* vehicle = match ? match->playerVehicle() : nullptr;
    if (!cam || !vehicle || cam->_playerCar() == &vehicle->transform()) return;
    cam->SetPlayerCar(vehicle);
}
