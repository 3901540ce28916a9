#pragma once
// Listens to the facade's four game-facing events: logs the reward outcomes and opens the rating
// dialog for the review event while the player has not rated yet.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"

class PluginCallbacksTest : public eng::Component {
public:
    static constexpr const char* kPortraitDialog = "PotraitNativeAndroidRateDialogMenu";
    static constexpr const char* kLandscapeDialog = "NativeAndroidRateDialogMenu";

    std::string dummyRemoteKey;
    int dummyDefaultRemoteValue = 0;

    static PluginCallbacksTest* Instance();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void EarnedReward();
    void CancelRewardedAd();
    void NoRewardedVideo();
    void promptReviewDialog();

private:
    void OnRemoteDataFetched();
    eng::Event<>::Token tokens_[4] = {0, 0, 0, 0};
    bool subscribed_ = false;
};
