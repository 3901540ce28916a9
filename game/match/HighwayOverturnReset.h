#pragma once
// Puts an overturned player truck back on its wheels on the highway. There is no level to fail
// here, so in place of the offroad failure the kit's overturn watch (on its side or roof, nearly
// still, for the reset time) ends in a reset: upright, facing down the road, on the nearest lane
// that no traffic car covers beside it, a little above the road. A finished match is left as it
// lies. With every lane covered the truck waits for the watch's next turn.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class CarController;
}

class HighwayOverturnReset : public eng::Component {
public:
    static constexpr float kLift = 1.5f;         // m above where the truck lay, as the kit lifts it
    static constexpr float kClearAlong = 12;     // m either way along the road kept clear of traffic
    static constexpr float kClearAcross = 1.2f;  // m from a lane's centre: a car this close covers it

    int resets = 0;  // trucks put back this match

    void Update() override;

    // Puts `car` back on the road now; false when every lane beside it is covered.
    bool Reset(eng::CarController& car);

private:
    eng::Ref<eng::CarController> watched_;
};
