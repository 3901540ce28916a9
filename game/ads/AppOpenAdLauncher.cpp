/*
 * Connects engine events to the app-open ad manager, which does the loading and showing. Start
 * subscribes to the SDK's start-up event for the first load, and OnDestroy removes that
 * subscription. A return to the foreground asks the manager for a show.
 */
#include "game/ads/AppOpenAdLauncher.h"

#include "engine/sdk/ads/AdNetwork.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdmobInitlizationManager.h"
#include "game/ads/AppOpenAdManager.h"

namespace VaskAdmobOpenAds {

AppOpenAdLauncher* AppOpenAdLauncher::Existing() {
    // An instance already being destroyed is passed over in favour of a search of the scenes.
    AppOpenAdLauncher* live = instance().get();
    if (live && !live->gameObject().destroying()) return live;
    return eng::FindObjectOfType<AppOpenAdLauncher>();
}

void AppOpenAdLauncher::OnEnable() {
    eng::DontDestroyOnLoad(gameObject());
}

void AppOpenAdLauncher::Start() {
    AppOpenAdManager::Instance().showFirstOpen = showShowOpenAdOnOpen;
    initToken_ = AdmobInitlizationManager::admobSdkInitializationAddition().Subscribe(
        eng::ads::Guarded(*this, [this] { LoadAd(); }));
}

void AppOpenAdLauncher::OnDestroy() {
    // A token of 0 means Start has not subscribed.
    if (initToken_) AdmobInitlizationManager::admobSdkInitializationAddition().Unsubscribe(initToken_);
}

void AppOpenAdLauncher::OnApplicationPause(bool paused) {
    if (paused) return;
    if (AppOpenAdManager::ConfigResumeApp() && !AdConstants::resumeFromAds())
        AppOpenAdManager::Instance().ShowAdIfAvailable();
    // Cleared on every return, so the flag holds back an ad for one resume and not for later ones.
    AdConstants::resumeFromAds() = false;
}

void AppOpenAdLauncher::LoadAd() {
    AppOpenAdManager::Instance().LoadAd();
}

}  // namespace VaskAdmobOpenAds
