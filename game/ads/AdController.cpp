/*
 * Routes requests to load or show ads to ThreeTierManager, as long as callAdmobOnly is set and,
 * for the kinds that are not rewarded, AdsAllowed() agrees. Outcomes travel back as events:
 * DecideForReward reads AdConstants::sawRewarded() and raises either the reward or the cancel
 * event. The events and the live instance are held outside the class, so code can subscribe before
 * Awake has run. Awake installs the instance and places a hook in AdConstants that leads back into
 * DestroyBannerAd.
 */
#include "game/ads/AdController.h"

#include "engine/core/Log.h"
#include "engine/services/Screen.h"
#include "game/ads/InappReviewManager.h"
#include "game/ads/ThreeTierManager.h"
#include "game/device/DeviceSettingsManager.h"

using eng::Log;

namespace {

struct Events {
    eng::Event<> gaveReward, cancelRewarded, noRewarded, reviewDialog;
    eng::Event<bool> updateGameSound;
    eng::Event<> bannerFailed, bannerOk, nativeFailed, nativeShow, maxInit, rwLoad, rwLoadFailed, rwShowing,
        rwShowingFailed;
};
eng::PerEngine<Events> g_events;
eng::PerEngine<eng::Ref<AdController>> g_instance;

constexpr int kNeverSleep = -1;  // the screen's sleep time-out "never"

// Callers must test the result: null comes back after the error is logged, and the request ends
// there. HideBannerAd asks ThreeTierManager directly instead, so hiding with no manager stays
// silent.
ThreeTierManager* Tiered() {
    ThreeTierManager* m = ThreeTierManager::Instance();
    if (!m) Log::error("AdController: ThreeTierManager instance is missing; the request is dropped.");
    return m;
}

}  // namespace

eng::Event<>& AdController::gaveRewardMethod() {
    return g_events->gaveReward;
}
eng::Event<>& AdController::cancelRewardedAdMethod() {
    return g_events->cancelRewarded;
}
eng::Event<>& AdController::noRewardedVideoMethod() {
    return g_events->noRewarded;
}
eng::Event<>& AdController::reviewDialogMethod() {
    return g_events->reviewDialog;
}
eng::Event<bool>& AdController::updateGameSoundMethod() {
    return g_events->updateGameSound;
}
eng::Event<>& AdController::bannerLoadingFailedMethod() {
    return g_events->bannerFailed;
}
eng::Event<>& AdController::bannerLoadingSuccessfulMethod() {
    return g_events->bannerOk;
}
eng::Event<>& AdController::nativeBannerLoadingFailedMethod() {
    return g_events->nativeFailed;
}
eng::Event<>& AdController::nativeBannerShowMethod() {
    return g_events->nativeShow;
}
eng::Event<>& AdController::maxSdkInitializationAddition() {
    return g_events->maxInit;
}
eng::Event<>& AdController::rewardedAdLoadMethod() {
    return g_events->rwLoad;
}
eng::Event<>& AdController::rewardedAdLoadFailedMethod() {
    return g_events->rwLoadFailed;
}
eng::Event<>& AdController::rewardedAdShowingMethod() {
    return g_events->rwShowing;
}
eng::Event<>& AdController::rewardedAdShowingFailedMethod() {
    return g_events->rwShowingFailed;
}

AdController* AdController::instance() {
    return g_instance->get();
}

AdController* AdController::Instance() {
    AdController* live = instance();
    if (!live)
        Log::error(
            "AdController instance is null. Make sure the instance is initialized before accessing it.");
    return live;
}

// The first component to wake becomes the live one. A later one destroys its whole game object,
// with everything else attached to it, and leaves the reference and the hook alone.
void AdController::Awake() {
    AdController* live = instance();
    if (live && live != this) {
        eng::Destroy(gameObject());
    } else {
        *g_instance = this;
        if (dontDestroyOnLoad) eng::DontDestroyOnLoad(gameObject());
        // The display rules hide the standard banner through the live facade.
        AdConstants::values().hideStandardBanner = [] {
            // Looks the instance up at each call instead of capturing this, so the hook stores no
            // pointer that could outlive the component.
            if (AdController* c = AdController::instance()) c->DestroyBannerAd(BannerAdTypes::BANNER);
        };
    }
    AdConstants::CountGameSession();  // a duplicate counts too
}

// Only the live component clears the hook. Without the test, a duplicate discarded by Awake would
// remove the hook that the survivor still needs.
void AdController::OnDestroy() {
    if (instance() == this) AdConstants::values().hideStandardBanner = nullptr;
}

// STATIC and INTERSTITIAL load only while ads may be displayed. The two rewarded kinds skip that
// test, so they still load when shouldDisplayAds() is false.
void AdController::LoadAd(AdType type) {
    if (!callAdmobOnly) return;
    switch (type) {
        case AdType::STATIC:
            if (AdsAllowed())
                if (auto* m = Tiered()) m->LoadStaticAd(false);
            break;
        case AdType::INTERSTITIAL:
            if (AdsAllowed())
                if (auto* m = Tiered()) m->LoadAdmobInterstitialAd();
            break;
        case AdType::REWARDED:
            if (auto* m = Tiered()) m->LoadRewardedAd(true);
            break;
        case AdType::REWARDED_INTERSTITIAL:
            if (auto* m = Tiered()) m->LoadRewardedInterstitiaAd(true);
            break;
        default:
            break;
    }
}

// Applies the same display rule as LoadAd. With callAdmobOnly off, the rewarded kinds still reach
// ShowRewardedAd, which puts nothing on screen and only clears the flag.
void AdController::ShowAd(AdType type) {
    switch (type) {
        case AdType::STATIC:
            if (AdsAllowed() && callAdmobOnly)
                if (auto* m = Tiered()) m->showAd(ThreeTierAd::STATIC);
            break;
        case AdType::INTERSTITIAL:
            if (AdsAllowed() && callAdmobOnly)
                if (auto* m = Tiered()) m->showAdmobInterstitialAd();
            break;
        case AdType::REWARDED:
            Log::info("-------- Rewarded Ad Show Call Show ad function --------");
            if (callAdmobOnly) {
                if (auto* m = Tiered()) m->showAd(ThreeTierAd::REWARDED);
            } else {
                ShowRewardedAd();
            }
            break;
        case AdType::REWARDED_INTERSTITIAL:
            if (callAdmobOnly) {
                if (auto* m = Tiered()) m->showAd(ThreeTierAd::REWARDED_INTERSTITIAL);
            } else {
                ShowRewardedAd();
            }
            break;
        default:
            break;
    }
}

// Clears the outcome of an earlier ad, so DecideForReward reports a cancel unless the flag is set
// again in between.
void AdController::ShowRewardedAd() {
    AdConstants::sawRewarded() = false;
}

// ADAPTIVE is passed on as BANNER: the manager gets only BANNER or NATIVE from here, and other
// types are ignored.
void AdController::ShowBannerAd(BannerAdTypes type, bool) {
    if (!AdsAllowed() || !callAdmobOnly) return;
    if (type == BannerAdTypes::BANNER || type == BannerAdTypes::ADAPTIVE) {
        if (auto* m = Tiered()) m->ShowBannerAd(BannerAdTypes::BANNER);
    } else if (type == BannerAdTypes::NATIVE) {
        if (auto* m = Tiered()) m->ShowBannerAd(BannerAdTypes::NATIVE);
    }
}

// There is no AdsAllowed() test here, so a banner already on screen can still be hidden once ads
// are no longer allowed.
void AdController::HideBannerAd(BannerAdTypes type) {
    if (!callAdmobOnly) return;
    ThreeTierManager* m = ThreeTierManager::Instance();
    if (!m) return;
    if (type == BannerAdTypes::BANNER || type == BannerAdTypes::ADAPTIVE)
        m->HideAdmobBannerAd();
    else if (type == BannerAdTypes::NATIVE)
        m->HideAdmobNativeAd();
}

void AdController::DestroyBannerAd(BannerAdTypes type) {
    HideBannerAd(type);
}

// Meant for one call per finished ad: the flag is read but not reset, so a second call would raise
// the same event again.
void AdController::DecideForReward() {
    if (AdConstants::sawRewarded())
        GaveReward();
    else
        CancelReward();
}

void AdController::NoAdAvailable() {
    Log::info("-------- No Rewarded Ad Available --------");
    noRewardedVideoMethod().Raise();
}

void AdController::GaveReward() {
    Log::info("-------- Gave Reward --------");
    gaveRewardMethod().Raise();
}

void AdController::CancelReward() {
    Log::info("-------- Reward Skipped --------");
    cancelRewardedAdMethod().Raise();
}

// The native banner is hidden before the event goes out, so a subscriber that opens the dialog
// runs after the hide request. When the rate menu is not due, neither happens.
void AdController::PromptRateMenu(bool) {
    if (!AdConstants::shouldDisplayRateMenu()) return;
    DestroyBannerAd(BannerAdTypes::NATIVE);
    reviewDialogMethod().Raise();
}

void AdController::UpdateGameSound(bool status) {
    Log::info(std::string("-------- Game Sound => ") + (status ? "ON" : "OFF") + " --------");
    updateGameSoundMethod().Raise(status);
}

void AdController::UpdateGame_Sounds_Banners(bool status) {
    if (!status) {
        previousSoundState = false;
        UpdateGameSound(false);
    } else {
        UpdateGameSound(previousSoundState);
    }
}

void AdController::StartAdController() {
    eng::Screen::setSleepTimeout(kNeverSleep);
    InappReviewManager* review = GetComponent<InappReviewManager>();
    // Reuses a review manager already on this object and adds one only if there is none, so a
    // repeated call does not stack up components.
    if (!review) review = &gameObject().AddComponent<InappReviewManager>();
    iapInstance = review;
    if (auto* device = GetComponent<DeviceSettingsManager>()) device->ApplyDeviceSettings();
}

eng::Routine AdController::showingIOSRate(bool) {
    co_await eng::NextFrame{};
}
