#pragma once
// The level's goal volume: the first time the player arrives the level is won.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GamePlayHandler;

class LevelObjective : public eng::Component {
public:
    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;

private:
    int count = 0;
    eng::Ref<GamePlayHandler> GPH;
};
