#pragma once
// A control that shows an interstitial when pressed.
#include "engine/core/Component.h"

class AdsHandler : public eng::Component {
public:
    void ShowAdds();
};
