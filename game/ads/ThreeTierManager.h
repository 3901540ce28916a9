#pragma once
// Owns every ad object but the app-open ad: the standard and native banners, the tiered static
// interstitial, the single-unit interstitial, the tiered rewarded interstitial and the tiered
// rewarded ad. Preloads the full-screen formats once the SDK is up, reloads after each show, walks
// three units (tiers) when loads fail, and reports rewarded outcomes back to the facade.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/sdk/ads/AdNetwork.h"
#include "game/ads/AdConstants.h"

enum class ThreeTierAd : std::int32_t {
    STATIC = 0,
    INTERSTITIAL = 1,
    REWARDED = 2,
    REWARDED_INTERSTITIAL = 3,
    OPEN_AD = 4
};
const char* ThreeTierAdName(ThreeTierAd ad);

class ThreeTierManager : public eng::Component {
public:
    using BannerAdTypes = AdKinds::BannerAdTypes;
    static constexpr float kStaticResetDelay = 60;                // s of game time after 3 failures
    static constexpr int kStaticFailuresBeforePause = 2;          // more than this pauses the chain
    static constexpr float kRewardedInterstitialRetryDelay = 10;  // s of game time

    // Scene-editor values (defaults from the ad unit settings at creation).
    eng::ads::AdPosition banner_Position = eng::ads::AdPosition::Top;
    bool isAdaptiveBanner = true;
    bool showBannerOnInilization = false;
    eng::ads::AdPosition mrec_banner_Position = eng::ads::AdPosition::BottomLeft;

    static ThreeTierManager* Instance();

    void Awake() override;

    void showAd(ThreeTierAd ad);
    void ShowBannerAd(BannerAdTypes type);
    void HideBannerAd(BannerAdTypes type);
    void DestroyBannerAd(BannerAdTypes type);
    void RequestBannerAd();
    void RequestNativeBannerAd(int width = 200);
    bool IsAdmobBannerAvailable() const { return bannerView != nullptr; }
    bool IsAdmobNativeBannerAvailable() const { return nativeBannerView != nullptr; }
    void HideAdmobBannerAd();
    void HideAdmobNativeAd();
    void DestroyAdmobBannerAd();
    void DestroyAdmobNativeAd();

    std::shared_ptr<eng::ads::InterstitialAd> LoadStaticAd(bool idIncrement = false);
    void ResetStaticFailedCount();
    std::shared_ptr<eng::ads::InterstitialAd> LoadAdmobInterstitialAd();
    void showAdmobInterstitialAd();
    void LoadRewardedInterstitiaAd(bool idIncrement = true);
    void LoadRewardedAd(bool idIncrement = true);

    // SDK callbacks of the banners and the rewarded ad.
    void Callback_BannerAdLoaded();
    void Callback_BannerAdLoadFailed(const eng::ads::LoadAdError& error);
    void Callback_BannerAdShowing();
    void Callback_BannerAdPaidEvent(const eng::ads::AdValue&) {}
    void Callback_NativeBannerAdLoaded();
    void Callback_NativeBannerAdLoadFailed(const eng::ads::LoadAdError& error);
    void Callback_NativeBannerAdShowing();
    void Callback_NativeBannerAdPaidEvent(const eng::ads::AdValue&) {}
    void Callback_RewardedAdLoaded();
    void Callback_RewardedAdLoadFailed();
    void Callback_RewardedAdShowing();
    void Callback_RewardedAdClosed();
    void Callback_RewardedAdShowingFailed(const eng::ads::AdError& error);
    void Callback_RewardedAdEarnedReward();
    void Callback_RewardedAdPaidEvent(const eng::ads::AdValue&) {}

    // Read-only views for the game's tests and the debug panel.
    int staticTier() const { return staticTierIndex; }
    int rewardedTier() const { return rewardedTierIndex; }
    int rewardedInterstitialTier() const { return rewardedInterstitialTierIndex; }
    int staticFailures() const { return failedAttemptsToLoadStatic; }
    bool staticReady() const { return staticAd != nullptr; }
    bool interstitialReady() const { return interstitialAdmobAd != nullptr; }
    bool rewardedReady() const { return isAdmobRWAdAvailable(); }
    bool rewardedInterstitialReady() const { return rewardedInterstitialAd != nullptr; }
    const std::shared_ptr<eng::ads::BannerView>& standardBanner() const { return bannerView; }
    const std::shared_ptr<eng::ads::BannerView>& nativeBanner() const { return nativeBannerView; }

    // Next tier: 1, 2, 3, 1, ...
    static int NextTier(int index) { return index + 1 >= 4 ? 1 : index + 1; }

private:
    static const std::string& UnitFor(const std::array<std::string, 3>& tiers, int index);
    std::string GetCurrentStaticAdID() const { return UnitFor(staticTiers, staticTierIndex); }
    std::string GetCurrentRewardedInterstitialAdID() const {
        return UnitFor(rewardedInterstitialTiers, rewardedInterstitialTierIndex);
    }
    std::string GetCurrentRewardedAdID() const { return UnitFor(rewardedTiers, rewardedTierIndex); }
    std::string GetCurrentaAdmobInterstitialAdID() const { return INTERSTITIAL_ID; }
    bool isAdmobRWAdAvailable() const { return rewardedAd && rewardedAd->CanShow(); }
    static eng::ads::AdRequest CreateAdRequest() { return {}; }

    void OnSdkInitialized();
    void showStaticAd();
    void showRewardedInterstitialAd();
    void showRewardedAd();
    void AttachStaticHandlers(eng::ads::InterstitialAd& ad);
    void AttachInterstitialHandlers(eng::ads::InterstitialAd& ad);
    void AttachRewardedInterstitialHandlers(eng::ads::RewardedInterstitialAd& ad,
                                            std::shared_ptr<bool> reported);
    void AttachRewardedHandlers(eng::ads::RewardedAd& ad, std::shared_ptr<bool> reported);
    void AdAnalysis(const std::string& adType);
    static void ReportDecide();
    static void ReportNoAd();

    std::string banner_id;
    bool isBannerAdBeingRequested = false;
    bool isNativeBannerAdBeingRequested = false;
    std::shared_ptr<eng::ads::BannerView> bannerView;
    std::shared_ptr<eng::ads::BannerView> nativeBannerView;
    eng::ads::AdSize Banner_adSize;
    std::string native_banner_id;
    std::array<std::string, 3> staticTiers;
    std::shared_ptr<eng::ads::InterstitialAd> staticAd;
    int staticTierIndex = 1;
    bool isLoadingStaticAd = false;
    int failedAttemptsToLoadStatic = 0;
    std::string INTERSTITIAL_ID;
    std::shared_ptr<eng::ads::InterstitialAd> interstitialAdmobAd;
    bool isLoadingAdmobInterstitialAd = false;
    std::array<std::string, 3> rewardedInterstitialTiers;
    int rewardedInterstitialTierIndex = 1;
    std::shared_ptr<eng::ads::RewardedInterstitialAd> rewardedInterstitialAd;
    bool isRewardedInterstitialAdAdBeingLoaded = false;
    bool hasGaveReward = false;
    std::array<std::string, 3> rewardedTiers;
    int rewardedTierIndex = 1;
    std::shared_ptr<eng::ads::RewardedAd> rewardedAd;
    bool isRewardedAdAdBeingLoaded = false;
    bool hasRewardedGaveReward = false;
    // One flag per loaded rewarded object (one object is shown at most once): its outcome has
    // been reported. Keeps the outcome exactly-once when the network repeats a reward callback
    // or two shows overlap.
    std::shared_ptr<bool> rewardedReported;
    std::shared_ptr<bool> rewardedInterstitialReported;
};
