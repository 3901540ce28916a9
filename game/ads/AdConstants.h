#pragma once
// The ad display rules: whether ads, the rating menu and the cross-promotion menu may appear, the
// session count, the flags the ad formats share, and the device switches that device profiling
// writes. A static class; every flag starts from its initial value in each run (and each test's
// fresh engine), while the stored keys survive restarts.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The kinds of ad the facade names. AdController takes them in as its own
// (`using AdType = AdKinds::AdType;`), so the rules and the analytics layer can name them without
// the facade.
struct AdKinds {
    enum class AdType : std::int32_t {
        STATIC = 0,
        INTERSTITIAL = 1,
        REWARDED = 2,
        REWARDED_INTERSTITIAL = 3,
        NO_AD = 4,
        OPEN_AD = 5,
        OPEN_AD_MAX = 6,
        INTERSTITIAL_LIMITED = 7,
    };
    enum class BannerAdTypes : std::int32_t {
        BANNER = 0,
        ADAPTIVE = 1,
        NATIVE = 2,
        IDLE_NATIVE = 3,
        C_BANNER = 4,
    };
};

class AdConstants {
public:
    enum class States : std::int32_t {
        OnGameOver = 0,
        OnPlaying = 1,
        OnBecomeActive = 2,
        OnPause = 3,
        OnMainMenu = 4,
        OnMoreGames = 5,
        OnHalfSummaryMenu = 6,
        Default = 7,
        OnRewarded = 8,
        OnRewardedInterstitial = 9,
    };
    enum class RewardedAdsShowState : std::int32_t { None = 0, Rewarded = 1, RewardedInterstitial = 2 };

    // The process-wide values, in declared order. Read and write them through the accessors
    // below (`AdConstants::showBannerAd() = false;`).
    struct Values {
        std::string AppOpenLevelWinCounterString = "AppOpenLevelWinCounterString";
        States currentState = States::OnGameOver;
        std::string packageName = "com.towline.morerigs";  // the cross-promotion package
        bool shouldShowRateMenu = false;
        bool isfirstTime = false;
        bool isAdmobSDKInitilized = false;
        bool isLowEndDevice = false;
        bool limitAds = false;
        bool showBannerAd = true;
        bool showAdaptiveBannerAd = true;
        bool showNativeBannerAd = true;
        bool showStaticAd = true;
        bool showInterstitialAd = true;
        bool showRewardedAd = true;
        bool showRewardedInterstitialAd = true;
        bool showApplovinAppOpen = true;
        bool showAdmobAppOpen = true;
        std::int32_t adDelay = 1;
        std::int32_t AdDelayReward = 2;
        bool sawRewarded = false;
        bool resumeFromAds = false;
        // Set when the start-up's consent flow has ended (answered, failed or not required);
        // no ad may cover the consent dialog before then.
        bool consentFlowEnded = false;
        bool IsAdWasShowing = false;
        bool isUiOverNgui = false;
        bool showAppOpenAfterAd = false;
        std::int32_t firstAppOpenSession = 2;
        // Where the ads facade attaches: it sets this when its instance is created and clears it
        // when destroyed, so disableAds/userHasRatedApp can hide the standard banner through
        // AdController.DestroyBannerAd(BANNER) only while a facade exists.
        std::function<void()> hideStandardBanner;
    };
    static Values& values();

    static std::string& AppOpenLevelWinCounterString() { return values().AppOpenLevelWinCounterString; }
    static States& currentState() { return values().currentState; }
    static std::string& packageName() { return values().packageName; }
    static bool& shouldShowRateMenu() { return values().shouldShowRateMenu; }
    static bool& isfirstTime() { return values().isfirstTime; }
    static bool& isAdmobSDKInitilized() { return values().isAdmobSDKInitilized; }
    static bool& isLowEndDevice() { return values().isLowEndDevice; }
    static bool& limitAds() { return values().limitAds; }
    static bool& showBannerAd() { return values().showBannerAd; }
    static bool& showAdaptiveBannerAd() { return values().showAdaptiveBannerAd; }
    static bool& showNativeBannerAd() { return values().showNativeBannerAd; }
    static bool& showStaticAd() { return values().showStaticAd; }
    static bool& showInterstitialAd() { return values().showInterstitialAd; }
    static bool& showRewardedAd() { return values().showRewardedAd; }
    static bool& showRewardedInterstitialAd() { return values().showRewardedInterstitialAd; }
    static bool& showApplovinAppOpen() { return values().showApplovinAppOpen; }
    static bool& showAdmobAppOpen() { return values().showAdmobAppOpen; }
    static std::int32_t& adDelay() { return values().adDelay; }
    static std::int32_t& AdDelayReward() { return values().AdDelayReward; }
    static bool& sawRewarded() { return values().sawRewarded; }
    static bool& resumeFromAds() { return values().resumeFromAds; }
    static bool& consentFlowEnded() { return values().consentFlowEnded; }
    static bool& IsAdWasShowing() { return values().IsAdWasShowing; }
    static bool& isUiOverNgui() { return values().isUiOverNgui; }
    static bool& showAppOpenAfterAd() { return values().showAppOpenAfterAd; }
    static std::int32_t& firstAppOpenSession() { return values().firstAppOpenSession; }

    // Stored-key rules.
    static bool shouldDisplayAds();
    static void disableAds();
    static void EnableAds();
    static bool shouldDisplayRateMenu();
    static void userHasRatedApp();
    static bool shouldDisplayCPMenu();
    static std::int32_t getGameSession();
    static void CountGameSession();
    static bool CanShowFirstAppOpen();

    // Platform queries.
    static bool isInternetReachable();
    static bool GetInternetStatus();
    static bool checkPackageAppIsPresent(std::string_view package);
    static bool IsCurrentPackageAvailable(std::string_view packageName);

    static std::string Colorize(std::string_view text, std::string_view color, bool bold);
    static void EnableGC();
};

// The app-open ad units of the three tiers.
class AdsIds {
public:
    static std::string AppOpenAdTier1();
    static std::string AppOpenAdTier2();
    static std::string AppOpenAdTier3();
};
