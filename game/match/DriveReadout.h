#pragma once
// The offroad HUD's numbers: the speedometer with the gear the truck is in, the power lever's
// ON/OFF, and the coins this run has earned (the match's points counter is the highway's score).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Slider;
class Text;
}  // namespace eng

class DriveReadout : public eng::Component {
public:
    eng::Ref<eng::Text> speedText;     // "42 km/h"
    eng::Ref<eng::Text> gearText;      // "D3", "N", "R"
    eng::Ref<eng::Slider> powerLever;  // read for its position
    eng::Ref<eng::Text> powerCaption;  // "Power ON" / "Power OFF"
    eng::Ref<eng::Text> coinsText;     // "Coins +30"

    void Start() override;
    void LateUpdate() override;  // after the match menu's own refresh, so offroad wins

private:
    int coinsAtStart_ = 0;
};
