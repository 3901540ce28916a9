/*
 * Keeps one app-open ad loaded and decides when it may cover the screen. LoadAOA tries the ad
 * units tier by tier and stores the first ad that arrives; ShowAdIfAvailable applies the consent,
 * level-win, ads-off and screen rules, then shows the ad or loads a new one. The handlers on a
 * shown ad drop it and start the next load, which closes the loop. The instance and its switches
 * live per engine, so a new engine starts with fresh state.
 */
#include "game/ads/AppOpenAdManager.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AppOpenAdLauncher.h"
#include "game/ads/FullScreenSlot.h"
#include "game/analytics/VaskAnalysisManager.h"

using eng::Log;
using VaskAdmobOpenAds::AppOpenAdLauncher;

namespace {
struct Statics {
    std::unique_ptr<AppOpenAdManager> instance;
    bool configOpenApp = true;
    bool configResumeApp = true;
    bool hasDisplayedFirstAd = false;
    std::function<AppOpenAdManager::Clock::time_point()> clock;
};
eng::PerEngine<Statics> g_statics;
}  // namespace

bool& AppOpenAdManager::ConfigOpenApp() {
    return g_statics->configOpenApp;
}
bool& AppOpenAdManager::ConfigResumeApp() {
    return g_statics->configResumeApp;
}
bool& AppOpenAdManager::hasDisplayedFirstAd() {
    return g_statics->hasDisplayedFirstAd;
}
std::function<AppOpenAdManager::Clock::time_point()>& AppOpenAdManager::clockOverride() {
    return g_statics->clock;
}

AppOpenAdManager& AppOpenAdManager::Instance() {
    // Created on first use, so callers need no set-up step.
    auto& inst = g_statics->instance;
    if (!inst) inst = std::make_unique<AppOpenAdManager>();
    return *inst;
}

AppOpenAdManager::Clock::time_point AppOpenAdManager::Now() {
    const auto& c = g_statics->clock;
    return c ? c() : Clock::now();
}

bool AppOpenAdManager::IsAdAvailable() const {
    // The limit itself is excluded: an ad loaded at 10:00 is available until just before 14:00.
    return ad && Now() - loadTime < kAdLifetime;
}

// Requests the unit for the current tier; a failure moves on one tier and calls this method again.
// If tiers 1, 2 and 3 all fail, the index reaches 4, goes back to 1 and the loading stops until
// something calls again, so a device without ads does not request endlessly.
void AppOpenAdManager::LoadAOA() {
    const std::string unit = tierIndex == 3   ? AdsIds::AppOpenAdTier3()
                             : tierIndex == 2 ? AdsIds::AppOpenAdTier2()
                                              : AdsIds::AppOpenAdTier1();
    // The manager lives as long as the run, and the network only calls back within it.
    eng::ads::AppOpenAd::Load(
        unit, eng::ads::AdRequest{},
        [this, unit](std::shared_ptr<eng::ads::AppOpenAd> loaded, const eng::ads::LoadAdError* error) {
            if (error || !loaded) {
                Log::info(eng::Format("Failed to load AOA tier {0} - id: {1}. Reason: {2}", tierIndex, unit,
                                      error ? error->message : std::string()));
                if (++tierIndex > 3) {
                    tierIndex = 1;
                    return;
                }
                LoadAOA();
                return;
            }
            // Parallel loads: keep one object, never the one on screen twice.
            if (ad && ad != loaded && !isShowingAd) ad->Destroy();
            ad = loaded;
            // The new object has no subscriptions yet, whatever was attached to the one it
            // replaces.
            handlersAttached = false;
            tierIndex = 1;
            loadTime = Now();
            AppOpenAdLauncher* launcher = AppOpenAdLauncher::Existing();
            if (launcher && launcher->showShowOpenAdOnOpen && ConfigOpenApp()) {
                ShowAdIfAvailable();
                // The show at app open is asked for once. The flag is cleared even when no ad
                // appeared; a show put off by the consent dialog is remembered in showAfterConsent
                // instead.
                launcher->showShowOpenAdOnOpen = false;
            }
        });
}

void AppOpenAdManager::ConsentFlowEnded() {
    // Set before the show below, which would otherwise be put off again by its own consent check.
    AdConstants::consentFlowEnded() = true;
    if (!showAfterConsent) return;
    // Several requests during the dialog collapse into this one flag, so at most one show follows.
    showAfterConsent = false;
    ShowAdIfAvailable();
}

void AppOpenAdManager::ShowAdIfAvailable() {
    // An ad over the unanswered consent dialog would hide the question; it waits, still loaded.
    if (!AdConstants::consentFlowEnded()) {
        if (!showAfterConsent) Log::info("App open ad waits for the consent flow to end.");
        showAfterConsent = true;
        return;
    }
    const int wins = eng::Prefs::getInt(AdConstants::AppOpenLevelWinCounterString(), 0);
    AppOpenAdLauncher* launcher = AppOpenAdLauncher::Existing();
    // With the default of 0 wins needed, a new player with 0 stored wins passes, since 0 < 0 is
    // false. With 3 needed, 2 wins still block the ad.
    const int needed = launcher ? launcher->showAppOpenAfterLevelNum : 0;
    if (wins < needed || !AdConstants::shouldDisplayAds()) return;
    // Not over the player's own full-screen ad, nor over a match's pause or end panel; the ad
    // stays loaded for the next return to the game.
    if (FullScreenSlot::Busy() || FullScreenSlot::AppOpenHeldBack()) {
        Log::info(std::string("App open ad held back: ") +
                  (FullScreenSlot::Busy() ? "another full-screen ad is on screen." : "a match panel is up."));
        // No ad can show now, but a missing or expired one is replaced so the next return finds
        // one ready.
        if (!IsAdAvailable()) LoadAOA();
        return;
    }
    const bool available = IsAdAvailable();
    Log::info(std::string("App open ad available: ") + (available ? "yes" : "no") +
              ", showing: " + (isShowingAd ? "yes" : "no"));
    if (available && !isShowingAd) {
        // The same ad can come here again if the slot refused it earlier. Attaching twice would
        // run the close handler twice and start two loads.
        if (!handlersAttached) {
            AttachHandlers(*ad);
            handlersAttached = true;
        }
        Log::info("Showing the app open ad.");
        if (VaskAnalysisManager* a = VaskAnalysisManager::Instance()) {
            a->AdAnalysis(AdKinds::AdType::OPEN_AD);
            FullScreenSlot::Show(*ad, "App open ad", [this] { ad->Show(); });
        }
    } else if (!available) {
        // Reached when there is no ad or it has expired. Nothing is shown this time; the load
        // prepares a later request.
        LoadAOA();
    }
}

void AppOpenAdManager::AttachHandlers(eng::ads::AppOpenAd& shown) {
    // A weak pointer, because the ad owns these handlers and a shared one would keep the ad alive
    // through itself.
    std::weak_ptr<eng::ads::AppOpenAd> weak =
        std::static_pointer_cast<eng::ads::AppOpenAd>(shown.shared_from_this());
    shown.onClosed.Subscribe([this, weak] {
        // Another load may have replaced the held ad while this one was on screen. If ad A closes
        // after B was stored, the pointers differ and B is kept; if A is still held, it is dropped
        // as spent.
        if (ad == weak.lock()) ad.reset();
        isShowingAd = false;
        LoadAOA();
    });
    shown.onFailedToOpen.Subscribe([this, weak](const eng::ads::AdError& e) {
        Log::info(eng::Format("Failed to present the ad (reason: {0})", e.message));
        if (ad == weak.lock()) ad.reset();
        LoadAOA();
    });
    shown.onOpened.Subscribe([this] { isShowingAd = true; });
    shown.onPaid.Subscribe([](const eng::ads::AdValue& v) {
        Log::info(
            eng::Format("Received paid event. (currency: {0}, value: {1}", v.currencyCode, v.valueMicros));
    });
}
