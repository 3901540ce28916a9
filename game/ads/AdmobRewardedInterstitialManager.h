#pragma once
// Kept for scene bindings; the tiered manager serves rewarded interstitials.
#include "game/shell/GenericSingletonClass.h"

class AdmobRewardedInterstitialManager : public GenericSingletonClass<AdmobRewardedInterstitialManager> {
private:
    bool hasGaveReward = false;
};
