#pragma once
// Coins that recur ahead of the player on the highway: one pooled copy of each template, placed
// on a random lane far ahead, and put ahead again once it is left behind or strays too far. A
// collected coin (hidden by the player rules) shows again when it is next put ahead.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

class KDX_PlayerHandler;

class KDX_CoinsPooling : public eng::Component {
public:
    static constexpr float kBehind = 20;         // m behind the player that a coin is put ahead
    static constexpr int kPlaceNearest = 100;    // m ahead of the player
    static constexpr int kPlaceFarthest = 5000;  // exclusive

    eng::Ref<eng::Transform> playerVehicle;
    std::vector<eng::PrefabRef> coins;                            // one pooled copy of each
    std::vector<eng::Ref<eng::Transform>> trafficCarsSpawnLines;  // lane markers; only x is used
    int poolableCount = 5;                                        // kept for the scene data; unused
    std::vector<eng::Ref<eng::GameObject>> pooledObjects;         // in template order
    float distance = 10;  // m, recycling radius round the player (scenes set it past the placement range)

    static KDX_CoinsPooling* Instance();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Initializing();

private:
    void PlaceAhead(eng::GameObject& coin);

    eng::Event<KDX_PlayerHandler*>::Token spawnToken_ = 0;
    bool initialized_ = false;
};
