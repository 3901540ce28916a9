#pragma once
// A fail volume. It rides on what must never touch the world: the truck's cab roof, a load on
// the bed. The first time the level's ground ("OffRoad": terrain, ditches, river banks) or its
// solid scenery ("Enviroment": rocks, trees, walls) gets into it, the tow is dropped and the
// level is failed.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GamePlayHandler;

class LevelFail : public eng::Component {
public:
    // What the player is told: the cab meeting the ground means the truck rolled, the cab
    // meeting scenery means it hit it; a load's guard says the load came off for both.
    std::string groundReason = "The truck rolled over";
    std::string sceneryReason = "The cab hit a rock";

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;

private:
    int count = 0;
    eng::Ref<GamePlayHandler> GPH;
};
