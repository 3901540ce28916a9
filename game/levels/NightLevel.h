#pragma once
// Makes the level dark whatever scene it was picked for: a dim moon for the sun and the rigs, a
// night sky, the finish lamps lit and the truck's headlights on. The lamps and rigs are set by
// their own components on the first frame, so this waits for the first update.
#include "engine/core/Component.h"

class NightLevel : public eng::Component {
public:
    static constexpr float kMoon = 0.08f;  // intensity of every directional light at night

    // Off where the scene itself switches the truck's lights on (the night gameplay scene).
    bool lightTheTruck = true;

    void Update() override;

private:
    bool sky_ = false;
    bool lit_ = false;
};
