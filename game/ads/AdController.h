#pragma once
// The one entry point through which the game asks for ads. Routes each request by kind to the
// tiered manager, turns its reward outcome into one of three events, and raises the review
// dialog event. Lives on the persistent ads object; every creation counts a game session.
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "game/ads/AdConstants.h"

class InappReviewManager;
class MyAdsFunctions;

class AdController : public eng::Component {
public:
    using AdType = AdKinds::AdType;
    using BannerAdTypes = AdKinds::BannerAdTypes;
    using Clock = std::chrono::system_clock;

    bool callAdmobOnly = true;  // false: every request is dropped
    bool dontDestroyOnLoad = true;
    bool isSdkInitialized = false;  // not consulted
    std::int32_t mRecRetryAttempt = 0;
    std::int32_t interstitialRetryAttempt = 0;
    Clock::time_point currentTime_Interstitial{};
    eng::Ref<InappReviewManager> iapInstance;
    std::vector<std::string> adaptersUsed;
    eng::Ref<MyAdsFunctions> myAdsFunctions;

    // The game-facing events. Static, so a subscriber needs no instance.
    static eng::Event<>& gaveRewardMethod();
    static eng::Event<>& cancelRewardedAdMethod();
    static eng::Event<>& noRewardedVideoMethod();
    static eng::Event<>& reviewDialogMethod();
    static eng::Event<bool>& updateGameSoundMethod();
    // Declared for the game; nothing raises them.
    static eng::Event<>& bannerLoadingFailedMethod();
    static eng::Event<>& bannerLoadingSuccessfulMethod();
    static eng::Event<>& nativeBannerLoadingFailedMethod();
    static eng::Event<>& nativeBannerShowMethod();
    static eng::Event<>& maxSdkInitializationAddition();
    static eng::Event<>& rewardedAdLoadMethod();
    static eng::Event<>& rewardedAdLoadFailedMethod();
    static eng::Event<>& rewardedAdShowingMethod();
    static eng::Event<>& rewardedAdShowingFailedMethod();

    // The live facade; logs an error and answers null when there is none.
    static AdController* Instance();
    static AdController* instance();  // the same, without the error line

    void Awake() override;
    void OnDestroy() override;

    void LoadAd(AdType type);
    void ShowAd(AdType type);
    void ShowBannerAd(BannerAdTypes type, bool IsFirstCall = false);
    void HideBannerAd(BannerAdTypes type);
    void DestroyBannerAd(BannerAdTypes type);  // hides; the banner stays loaded

    bool IsBannerAdAvailable() const { return false; }
    bool IsBannerAdReadyToLoad() const { return false; }
    bool IsMRecBannerAdAvailable() const { return false; }
    bool IsMRecBannerAdReadToLoad() const { return false; }
    bool IsInterstitialAdAvailable() const { return false; }
    bool IsInterstitialReadyToLoad() const { return false; }
    bool IsRewardedAdAvailable() const { return false; }
    bool IsRewardedAdReadyToLoad() const { return false; }

    void resetRewardedAdisbeingLoaded() { isRewardedAdisbeingLoaded = false; }
    void ResetInterstitialTime() { currentTime_Interstitial = Clock::now(); }

    void DecideForReward();
    void NoAdAvailable();
    void PromptRateMenu(bool ratePopUp);
    void UpdateGame_Sounds_Banners(bool status);
    void StartAdController();

    void LoadAdapters() {}
    void NativeBannerLoadingFailed() {}
    void NativeBannerLoadSuccessful() {}
    void RewardedAdLoaded() {}

    // For tests and the scene chain: whether this component is the live facade.
    bool isLive() const { return instance() == this; }
    bool rewardedAdisbeingLoaded() const { return isRewardedAdisbeingLoaded; }
    Clock::time_point bannerTime() const { return currentTime_banner; }

private:
    void GaveReward();
    void CancelReward();
    void UpdateGameSound(bool status);
    void ShowRewardedAd();
    void ResetBannerTime() { currentTime_banner = Clock::now(); }
    void ResetRewardedTime() { currentTime_Rewarded = Clock::now(); }
    void ResetAppOpenTime() { currentTime_AppOpenAd = Clock::now(); }
    eng::Routine showingIOSRate(bool ratePopUp);
    bool AdsAllowed() const { return AdConstants::shouldDisplayAds(); }

    std::int32_t bannerRetryAttempt = 0;
    std::int32_t rewardedRetryAttempt = 0;
    std::int32_t staticAdCount = 0;
    Clock::time_point currentTime_banner{};
    Clock::time_point currentTime_Rewarded{};
    Clock::time_point currentTime_AppOpenAd{};
    bool isBannerAdShowing = false;
    bool isMRECBannerAdShowing = false;
    bool isBannerAdisbeingLoaded = false;
    bool isMRECBannerAdisbeingLoaded = false;
    bool isInterstitialAdisbeingLoaded = false;
    bool isRewardedAdisbeingLoaded = false;
    bool isAppOpenAdisbeingLoaded = false;
    bool previousSoundState = false;
};
