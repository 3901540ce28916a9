#pragma once
// On the chase camera of a gameplay scene whose level controller does not hand it the vehicle
// (free-roam and career scenes before their level content): follows the vehicle the match
// spawns. A camera already given that vehicle (the highway set-up) is left as it is.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class KDX_PlayerHandler;

class SpawnedPlayerCamera : public eng::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Follow();
    eng::Event<KDX_PlayerHandler*>::Token token_ = 0;
};
