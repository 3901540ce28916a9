/*
 * Keeps a small set of coins moving along the road with the player. The pool subscribes to the
 * player-spawned event while it is enabled; that event supplies the player's transform and builds
 * the pool. From then on Update checks each coin's place against the player's and sends stragglers
 * ahead through the same placement code that set them out.
 */
#include "game/match/KDX_CoinsPooling.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/match/SceneInstance.h"

KDX_CoinsPooling* KDX_CoinsPooling::Instance() {
    return match::SceneInstance<KDX_CoinsPooling>();
}

void KDX_CoinsPooling::OnEnable() {
    eng::Ref<KDX_CoinsPooling> self(this);
    spawnToken_ = KDX_GameplayHandler::OnPlayerSpawned().Subscribe([self](KDX_PlayerHandler* player) {
        KDX_CoinsPooling* live = self.get();
        if (!live || !player) return;
        // Set before the pool is built, because PlaceAhead does nothing without a player.
        live->playerVehicle = &player->transform();
        live->Initializing();
    });
}

void KDX_CoinsPooling::OnDisable() {
    KDX_GameplayHandler::OnPlayerSpawned().Unsubscribe(spawnToken_);
    spawnToken_ = 0;
}

void KDX_CoinsPooling::Initializing() {
    if (initialized_) return;  // one pool per match
    initialized_ = true;
    for (const eng::PrefabRef& coin : coins) {
        if (!coin) continue;
        eng::GameObject& copy = eng::Instantiate(coin, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &transform());
        copy.transform().setLocalPosition(glm::vec3(0.0f));
        PlaceAhead(copy);
        pooledObjects.emplace_back(&copy);
    }
}

void KDX_CoinsPooling::PlaceAhead(eng::GameObject& coin) {
    const eng::Transform* player = playerVehicle.get();
    if (!player || trafficCarsSpawnLines.empty()) return;
    const eng::Transform* lane =
        trafficCarsSpawnLines[std::size_t(eng::Random::range(0, int(trafficCarsSpawnLines.size())))].get();
    glm::vec3 p = coin.transform().position();
    // Only x and z change, so a coin keeps the height it got from the pool's object. A lane marker
    // that is gone gives x 0.
    p.x = lane ? lane->position().x : 0.0f;
    // Ahead means greater world z, whichever way the truck faces.
    p.z = player->position().z + float(eng::Random::range(kPlaceNearest, kPlaceFarthest));
    coin.transform().setPosition(p);
}

void KDX_CoinsPooling::Update() {
    const eng::Transform* player = playerVehicle.get();
    if (!player) return;
    const glm::vec3 at = player->position();
    for (const auto& ref : pooledObjects) {
        eng::GameObject* coin = ref.get();
        if (!coin) continue;
        const glm::vec3 c = coin->transform().position();
        // With a large `distance`, a player at z 1000 and a coin at z 979, 1000 > 999 holds and
        // the coin moves to somewhere from z 1100 to 5999.
        if (glm::distance(c, at) > distance || at.z > c.z + kBehind) {
            PlaceAhead(*coin);
            coin->SetActive(true);
        }
    }
}
