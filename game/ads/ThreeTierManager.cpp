/*
 * Loads, shows and replaces the AdMob ads: static, single-unit interstitial, rewarded, rewarded
 * interstitial and two banner views. Awake copies the unit ids and starts the network, whose
 * callback preloads the ads. Each full-screen kind keeps one ad object and one loading flag, and
 * the tiered kinds add an index that picks one of three unit ids. Closing an ad, or failing to
 * open it, loads its successor. Rewarded kinds report to AdController, and a flag shared by the
 * callbacks of one ad limits them to one report. Full-screen shows pass through FullScreenSlot.
 */
#include "game/ads/ThreeTierManager.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "game/ads/AdController.h"
#include "game/ads/AdUnitSettings.h"
#include "game/ads/FullScreenSlot.h"
#include "game/analytics/VaskAnalysisManager.h"

using eng::Log;
using namespace eng::ads;

namespace {

eng::PerEngine<eng::Ref<ThreeTierManager>> g_instance;

// Load callbacks can bring neither an ad nor an error, and their failure messages still need a
// text; a null pointer gives an empty one.
template <class T>
std::string TextOf(const T* value) {
    return value ? value->ToString() : std::string();
}

void BannerAnalytics(AdKinds::BannerAdTypes type) {
    if (VaskAnalysisManager* a = VaskAnalysisManager::Instance()) a->AdAnalysis(type);
}

}  // namespace

// The switch has no default, so a compiler can warn when a new enumerator lacks a name. A value
// outside the enumeration falls through to "?". The results are string literals, so callers own
// nothing.
const char* ThreeTierAdName(ThreeTierAd ad) {
    switch (ad) {
        case ThreeTierAd::STATIC:
            return "STATIC";
        case ThreeTierAd::INTERSTITIAL:
            return "INTERSTITIAL";
        case ThreeTierAd::REWARDED:
            return "REWARDED";
        case ThreeTierAd::REWARDED_INTERSTITIAL:
            return "REWARDED_INTERSTITIAL";
        case ThreeTierAd::OPEN_AD:
            return "OPEN_AD";
    }
    return "?";
}

ThreeTierManager* ThreeTierManager::Instance() {
    return g_instance->get();
}

// Tiers count from 1 while the array counts from 0: tier 2 gives tiers[1] and tier 3 gives
// tiers[2]. Any other index, such as 0 or 4, falls back to the first unit, so no index reads
// outside the array.
const std::string& ThreeTierManager::UnitFor(const std::array<std::string, 3>& tiers, int index) {
    return index == 2 ? tiers[1] : index == 3 ? tiers[2] : tiers[0];
}

// ---------------------------------------------------------------- start-up

void ThreeTierManager::Awake() {
    if (gameObject().destroying()) return;  // on a duplicate ads object that is going away
    *g_instance = this;                     // a later manager replaces this one
    // The settings are copied before Initialize because its callback starts loads that read these
    // ids and positions.
    const AdUnitSettings& s = AdUnitSettings::Get();
    banner_id = s.banner;
    native_banner_id = s.nativeBanner;
    staticTiers = s.staticTiers;
    INTERSTITIAL_ID = s.interstitial;
    rewardedInterstitialTiers = s.rewardedInterstitialTiers;
    rewardedTiers = s.rewardedTiers;
    banner_Position = s.bannerPosition;
    mrec_banner_Position = s.mrecBannerPosition;
    isAdaptiveBanner = s.isAdaptiveBanner;
    showBannerOnInilization = s.showBannerOnInilization;

    AdNetwork::SetPauseAppDuringFullScreenAds(true);
    // The ad callbacks change the loading flags, tier indexes and ad pointers without a lock, so
    // they have to arrive on the main thread. Both options are set before Initialize, ahead of the
    // first event.
    AdNetwork::SetDeliverEventsOnMainThread(true);
    AdNetwork::Initialize(Guarded(*this, [this](const InitializationStatus*) { OnSdkInitialized(); }));
}

// Fills each full-screen kind ahead of time, so that a first show does not have to begin with a
// load. The static and rewarded interstitial loads stay on their current tier.
void ThreeTierManager::OnSdkInitialized() {
    // The status is not inspected: the preload runs whatever it says.
    LoadStaticAd(false);
    LoadRewardedInterstitiaAd(false);
    LoadRewardedAd(true);  // the first rewarded load asks tier 2
    if (showBannerOnInilization) ShowBannerAd(BannerAdTypes::BANNER);
    LoadAdmobInterstitialAd();
}

// ---------------------------------------------------------------- show dispatcher

void ThreeTierManager::showAd(ThreeTierAd ad) {
    // This return reports no outcome, not even for the rewarded kinds. A caller that waits for one
    // must test shouldDisplayAds itself first, as MyAdsFunctions::ShowRewardedAdFor does.
    if (!AdConstants::shouldDisplayAds()) {
        Log::info(std::string("[TierBasedAdManager] ") + ThreeTierAdName(ad) +
                  " ad cannot be shown: ads are off");
        return;
    }
    switch (ad) {
        case ThreeTierAd::STATIC:
            showStaticAd();
            break;
        case ThreeTierAd::REWARDED:
            showRewardedAd();
            break;
        case ThreeTierAd::REWARDED_INTERSTITIAL:
            showRewardedInterstitialAd();
            break;
        case ThreeTierAd::INTERSTITIAL:
        case ThreeTierAd::OPEN_AD:
            Log::info("Ad not enable");
            break;
    }
}

// Catches exceptions because the show callbacks call it just before Show(): an exception leaving
// here would skip the show after the flags for it had already been set.
void ThreeTierManager::AdAnalysis(const std::string& adType) {
    Log::info("3 tier firebase event " + adType);
    try {
        eng::AnalyticsSdk::Get().LogEvent(adType);
    } catch (const std::exception& ex) {
        Log::error(std::string("[TierBasedAdManager] analytics event failed: ") + ex.what());
    }
}

// Passes the result of a show on to AdController. Callers mark the ad as reported and set their
// reward flags first, so code that runs inside this call already sees the final state.
void ThreeTierManager::ReportDecide() {
    if (AdController* c = AdController::Instance())
        c->DecideForReward();
    else
        Log::error("[TierBasedAdManager] reward outcome dropped: no AdController");
}

// The counterpart for a rewarded show that could not start or failed to open. It carries no
// reason; the callers log what they know.
void ThreeTierManager::ReportNoAd() {
    if (AdController* c = AdController::Instance())
        c->NoAdAvailable();
    else
        Log::error("[TierBasedAdManager] no-ad outcome dropped: no AdController");
}

// ---------------------------------------------------------------- static ad

std::shared_ptr<InterstitialAd> ThreeTierManager::LoadStaticAd(bool idIncrement) {
    // The tier moves before the ads-off test, so a call that ends without a request still changes
    // the unit used by the next one.
    if (idIncrement) staticTierIndex = NextTier(staticTierIndex);
    const std::string unit = GetCurrentStaticAdID();
    if (!AdConstants::shouldDisplayAds()) {
        Log::info("admob static ad not loaded: ads are off");
        return nullptr;
    }
    // The old ad is destroyed explicitly because dropping this shared_ptr may not be the last
    // release. From here until the callback stores a new ad, staticAd is null and a show finds
    // nothing.
    if (staticAd) {
        staticAd->Destroy();
        staticAd.reset();
    }
    Log::info("Loading the admob static ad.");
    // Raised before Load so that a callback that runs inside Load can lower it for good. While it
    // is up, showStaticAd turns calls away.
    isLoadingStaticAd = true;
    InterstitialAd::Load(
        unit, CreateAdRequest(),
        Guarded(*this, [this](std::shared_ptr<InterstitialAd> ad, const LoadAdError* error) {
            // Either sign of failure counts: an error, or no ad even without an error.
            if (!ad || error) {
                Log::info("admob static ad failed to load an ad with error : " + TextOf(error));
                isLoadingStaticAd = false;
                ++failedAttemptsToLoadStatic;
                // The count is raised before this test. With a limit of N, failures 1 to N retry
                // at once on the next tier, and failure N+1 stops the chain and starts the timer.
                // The timer only clears the count; the next request comes from a caller such as
                // showStaticAd.
                if (failedAttemptsToLoadStatic > kStaticFailuresBeforePause) {
                    Invoke(
                        "ResetStaticFailedCount", [this] { ResetStaticFailedCount(); }, kStaticResetDelay);
                    return;
                }
                LoadStaticAd(true);
                return;
            }
            Log::info("admob Static ad loaded with response : " + ad->responseInfo().ToString());
            // Two loads in flight (a show and a facade load): keep one object.
            if (staticAd && staticAd != ad) staticAd->Destroy();
            staticAd = ad;
            isLoadingStaticAd = false;
            failedAttemptsToLoadStatic = 0;
            // A success has already set the count to zero, so a reset still waiting from an
            // earlier pause has nothing left to do.
            CancelInvoke("ResetStaticFailedCount");
            // Subscriptions belong to one ad object, so every newly loaded ad needs its own set.
            AttachStaticHandlers(*ad);
        }));
    // The request has only been started here, so the result is null unless the callback has
    // already stored an ad.
    return staticAd;
}

// Clears only a count that is past the limit. If a success came first and newer failures are being
// counted, those stay.
void ThreeTierManager::ResetStaticFailedCount() {
    if (failedAttemptsToLoadStatic > kStaticFailuresBeforePause) failedAttemptsToLoadStatic = 0;
}

// The closed and failed-to-open events get two handlers each: one logs or sets state, the other
// starts the next load. That load destroys the ad held in staticAd, so handlers here should not
// expect the shown ad to outlast the event.
void ThreeTierManager::AttachStaticHandlers(InterstitialAd& ad) {
    ad.onPaid.Subscribe(Guarded(*this, [](const AdValue& v) {
        Log::info(eng::Format("admob Static ad paid {0} {1}.", v.valueMicros, v.currencyCode));
    }));
    ad.onImpression.Subscribe(Guarded(*this, [] { Log::info("-------- Static ad Imprasseioned --------"); }));
    ad.onClicked.Subscribe(Guarded(*this, [] { Log::info("a-------- Static ad Clicked --------"); }));
    ad.onOpened.Subscribe(Guarded(*this, [] { Log::info("-------- Static ad Opened --------"); }));
    ad.onClosed.Subscribe(Guarded(*this, [] {
        Log::info("admob Static ad full screen content closed.");
        AdConstants::IsAdWasShowing() = true;
        Log::info("-------- Static ad dismissed --------");
    }));
    ad.onFailedToOpen.Subscribe(Guarded(
        *this, [](const AdError& e) { Log::info("-------- Static ad  Failed -------- " + e.ToString()); }));
    // Reload handlers.
    ad.onClosed.Subscribe(Guarded(*this, [this] {
        Log::info("admob static Ad full screen content closed.");
        // After a normal close the same tier is asked again; the failure handler below moves to
        // the next tier instead.
        LoadStaticAd(false);
    }));
    ad.onFailedToOpen.Subscribe(Guarded(*this, [this](const AdError& e) {
        Log::info("admob static ad failed to open full screen content with error : " + e.ToString());
        LoadStaticAd(true);
    }));
}

void ThreeTierManager::showStaticAd() {
    if (!AdConstants::shouldDisplayAds()) {
        Log::info("[TierBasedAdManager] ------ Should Display Ads Bool is False ------");
        return;
    }
    if (isLoadingStaticAd) {
        Log::info("Admob static already loading show call cancel");
        return;
    }
    if (staticAd) {
        // The callback holds everything that belongs to a real show, so a refused screen changes
        // no flag and sends no analytics event. Both ad flags are set before Show(), which lets
        // handlers that run during the show see them.
        FullScreenSlot::Show(*staticAd, "Static ad", [this] {
            AdConstants::IsAdWasShowing() = true;
            AdAnalysis("ad_admob_static_tier_" + std::to_string(staticTierIndex));
            AdConstants::resumeFromAds() = true;
            staticAd->Show();
            Log::info("------ Showing STATIC AD: Tier{" + std::to_string(staticTierIndex) + " }-)} -------");
        });
    } else {
        Log::info("[TierBasedAdManager] ------ STATIC AD IS NOT READY YET ------- ");
        // This show is lost; the load on the same tier serves a later one.
        LoadStaticAd(false);
    }
}

// ---------------------------------------------------------------- single-unit interstitial

std::shared_ptr<InterstitialAd> ThreeTierManager::LoadAdmobInterstitialAd() {
    // There is a single unit, so no tier is stepped. Otherwise the order is that of LoadStaticAd:
    // test the ads switch, destroy the old ad, raise the flag, then request.
    if (!AdConstants::shouldDisplayAds()) {
        Log::info("admob interstitial ad not loaded: ads are off");
        return nullptr;
    }
    if (interstitialAdmobAd) {
        interstitialAdmobAd->Destroy();
        interstitialAdmobAd.reset();
    }
    Log::info("Loading the admob interstitial ad.");
    isLoadingAdmobInterstitialAd = true;
    InterstitialAd::Load(
        GetCurrentaAdmobInterstitialAdID(), CreateAdRequest(),
        Guarded(*this, [this](std::shared_ptr<InterstitialAd> ad, const LoadAdError* error) {
            if (!ad || error) {
                Log::info("admob interstitial ad failed to load an ad with error : " + TextOf(error));
                LoadAdmobInterstitialAd();
                return;
            }
            Log::info("admob interstitial ad loaded with response : " + ad->responseInfo().ToString());
            // A second load may have stored an ad in the meantime. The older object is destroyed
            // before it is replaced, and the inequality test keeps a repeated callback from
            // destroying the ad it brings.
            if (interstitialAdmobAd && interstitialAdmobAd != ad) interstitialAdmobAd->Destroy();
            interstitialAdmobAd = ad;
            isLoadingAdmobInterstitialAd = false;
            AttachInterstitialHandlers(*ad);
        }));
    return interstitialAdmobAd;
}

// Follows AttachStaticHandlers, with state and reload in separate handlers. A close and a failure
// to open both lead to the same reload, since there is no other tier to try.
void ThreeTierManager::AttachInterstitialHandlers(InterstitialAd& ad) {
    ad.onPaid.Subscribe(Guarded(*this, [](const AdValue& v) {
        Log::info(eng::Format("admob interstitial ad paid {0} {1}.", v.valueMicros, v.currencyCode));
    }));
    ad.onImpression.Subscribe(
        Guarded(*this, [] { Log::info("-------- interstitial ad Imprasseioned --------"); }));
    ad.onClicked.Subscribe(Guarded(*this, [] { Log::info("a-------- interstitial ad Clicked --------"); }));
    ad.onOpened.Subscribe(Guarded(*this, [] { Log::info("-------- interstitial ad Opened --------"); }));
    ad.onClosed.Subscribe(Guarded(*this, [] {
        Log::info("admob interstitial ad full screen content closed.");
        AdConstants::IsAdWasShowing() = true;
        Log::info("-------- interstitial ad dismissed --------");
    }));
    ad.onFailedToOpen.Subscribe(Guarded(*this, [](const AdError& e) {
        Log::info("-------- interstitial ad  Failed -------- " + e.ToString());
    }));
    ad.onClosed.Subscribe(Guarded(*this, [this] {
        Log::info("admob interstitial Ad full screen content closed.");
        LoadAdmobInterstitialAd();
    }));
    ad.onFailedToOpen.Subscribe(Guarded(*this, [this](const AdError& e) {
        Log::info("admob interstitial ad failed to open full screen content with error : " + e.ToString());
        LoadAdmobInterstitialAd();
    }));
}

void ThreeTierManager::showAdmobInterstitialAd() {
    // During a load the old ad has already been dropped, so the call is turned away instead of
    // starting a second request.
    if (isLoadingAdmobInterstitialAd) {
        Log::info("Admob static already loading show call cancel");
        return;
    }
    if (interstitialAdmobAd) {
        if (!AdConstants::shouldDisplayAds()) {
            Log::info("admob interstitial ad not shown: ads are off");
            return;
        }
        // As with the static ad, the flags and the analytics event belong to the callback, so they
        // happen only when the slot runs it.
        FullScreenSlot::Show(*interstitialAdmobAd, "Interstitial ad", [this] {
            AdConstants::IsAdWasShowing() = true;
            AdAnalysis("ad_admob_interstitial");
            AdConstants::resumeFromAds() = true;
            interstitialAdmobAd->Show();
            Log::info("------ Showing admob interstitial AD: -------");
        });
    } else {
        Log::info("[TierBasedAdManager] ------ interstitial AD IS NOT READY YET ------- ");
        LoadAdmobInterstitialAd();
    }
}

// ---------------------------------------------------------------- rewarded interstitial

void ThreeTierManager::LoadRewardedInterstitiaAd(bool idIncrement) {
    // The tier steps before the in-flight test. A call made during a load therefore sends no
    // request but still moves the tier used by the next one.
    if (idIncrement) rewardedInterstitialTierIndex = NextTier(rewardedInterstitialTierIndex);
    if (isRewardedInterstitialAdAdBeingLoaded) return;
    const std::string unit = GetCurrentRewardedInterstitialAdID();
    if (rewardedInterstitialAd) {
        rewardedInterstitialAd->Destroy();
        rewardedInterstitialAd.reset();
    }
    Log::info("Loading rewarded interstitial ad.");
    isRewardedInterstitialAdAdBeingLoaded = true;
    RewardedInterstitialAd::Load(
        unit, CreateAdRequest(),
        Guarded(*this, [this](std::shared_ptr<RewardedInterstitialAd> ad, const LoadAdError* error) {
            const std::string tier = std::to_string(rewardedInterstitialTierIndex);
            // Used by both failure branches: waits kRewardedInterstitialRetryDelay and then asks
            // the next tier. They lower the loading flag first, because LoadRewardedInterstitiaAd
            // returns early while it is up.
            auto retry = [this] {
                Invoke(
                    "LoadRewardedInterstitiaAd", [this] { LoadRewardedInterstitiaAd(true); },
                    kRewardedInterstitialRetryDelay);
            };
            if (error) {
                isRewardedInterstitialAdAdBeingLoaded = false;
                Log::info("Rewarded interstitial ad Tier" + tier +
                          " failed to load an ad with error : " + error->ToString());
                retry();
                return;
            }
            if (!ad) {
                isRewardedInterstitialAdAdBeingLoaded = false;
                Log::info("Unexpected error: Rewarded interstitial Tier " + tier +
                          " load event fired with null ad and null error.");
                retry();
                return;
            }
            Log::info("Rewarded interstitial ad Tier " + tier +
                      " loaded with response : " + ad->responseInfo().ToString());
            if (rewardedInterstitialAd && rewardedInterstitialAd != ad) rewardedInterstitialAd->Destroy();
            rewardedInterstitialAd = ad;
            // A retry still waiting from an earlier failure would destroy the ad just stored and
            // request another, so it is cancelled.
            CancelInvoke("LoadRewardedInterstitiaAd");
            // Each ad gets a new flag instead of having the old one reset. Handlers of an earlier
            // ad hold their own copy of the pointer, so a late event from that ad cannot mark this
            // one as reported.
            rewardedInterstitialReported = std::make_shared<bool>(false);
            AttachRewardedInterstitialHandlers(*ad, rewardedInterstitialReported);
            isRewardedInterstitialAdAdBeingLoaded = false;
        }));
}

// The close, failure and reward callbacks of one ad share this flag. Whichever comes first sets it
// and reports; the others see it set and only do their remaining work.
void ThreeTierManager::AttachRewardedInterstitialHandlers(RewardedInterstitialAd& ad,
                                                          std::shared_ptr<bool> reported) {
    ad.onPaid.Subscribe(Guarded(*this, [](const AdValue& v) {
        Log::info(eng::Format("Rewarded interstitial ad paid {0} {1}.", v.valueMicros, v.currencyCode));
    }));
    ad.onImpression.Subscribe(
        Guarded(*this, [] { Log::info("Rewarded interstitial ad recorded an impression."); }));
    ad.onClicked.Subscribe(Guarded(*this, [] { Log::info("Rewarded interstitial ad was clicked."); }));
    ad.onOpened.Subscribe(
        Guarded(*this, [] { Log::info("Rewarded interstitial ad full screen content opened."); }));
    ad.onClosed.Subscribe(Guarded(*this, [this, reported] {
        AdConstants::resumeFromAds() = false;
        // If the reward callback came first, the flag is set and closing reports nothing more.
        // Otherwise the close makes the report, with sawRewarded still false from the start of the
        // show.
        if (!*reported) {
            *reported = true;
            hasGaveReward = true;
            ReportDecide();
        }
        Log::info("Rewarded interstitial ad full screen content closed.");
        LoadRewardedInterstitiaAd(true);
    }));
    ad.onFailedToOpen.Subscribe(Guarded(*this, [this, reported](const AdError& e) {
        AdConstants::resumeFromAds() = false;
        Log::info("Rewarded interstitial ad failed to open full screen content with error : " + e.ToString());
        // The replacement load starts before the report, so code reacting to the report meets a
        // load in progress and not the ad that failed.
        LoadRewardedInterstitiaAd(true);
        if (!*reported) {
            *reported = true;
            ReportNoAd();
        }
    }));
}

void ThreeTierManager::showRewardedInterstitialAd() {
    // Cleared before any return, so the result of an earlier show cannot be taken for this one's.
    AdConstants::sawRewarded() = false;
    if (!AdConstants::shouldDisplayAds()) return;
    // Holding an object is not enough: it must also say that it can be shown. Otherwise the offer
    // is answered at once, and the load on the same tier replaces the unusable ad.
    if (!rewardedInterstitialAd || !rewardedInterstitialAd->CanShow()) {
        ReportNoAd();
        LoadRewardedInterstitiaAd(false);
        return;
    }
    // With the screen taken the offer ends at once as "no ad", not left waiting for an outcome.
    const bool shown = FullScreenSlot::Show(*rewardedInterstitialAd, "Rewarded interstitial ad", [this] {
        AdConstants::sawRewarded() = false;
        hasGaveReward = false;
        AdConstants::resumeFromAds() = true;
        AdAnalysis("ad_admob_rewarded_Interstitial_tier_" + std::to_string(rewardedInterstitialTierIndex));
        // Copied now because the member is replaced when the next ad loads, while the reward
        // callback must keep the flag of the ad being shown.
        std::shared_ptr<bool> reported = rewardedInterstitialReported;
        rewardedInterstitialAd->Show(Guarded(*this, [this, reported](const Reward&) {
            if (*reported) return;  // a repeated reward callback of the same show
            *reported = true;
            AdConstants::sawRewarded() = true;
            hasGaveReward = true;
            // sawRewarded and hasGaveReward are set before this report, which separates an earned
            // reward from a plain close, where sawRewarded stays false.
            ReportDecide();
            Log::info("Admob Rewarded interstitial gave rewarded : ");
        }));
    });
    if (!shown) ReportNoAd();
}

// ---------------------------------------------------------------- rewarded ad

void ThreeTierManager::LoadRewardedAd(bool idIncrement) {
    // The same order as for the rewarded interstitial: the tier steps first, and then a running
    // load ends the call. At start-up the step turns tier 1 into tier 2.
    if (idIncrement) rewardedTierIndex = NextTier(rewardedTierIndex);
    if (isRewardedAdAdBeingLoaded) return;
    const std::string unit = GetCurrentRewardedAdID();
    // An unused ad is dropped as well, so call this only when the held ad is spent or cannot be
    // shown.
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    Log::info("Loading the rewarded ad, tier " + std::to_string(rewardedTierIndex) + ".");
    isRewardedAdAdBeingLoaded = true;
    RewardedAd::Load(
        unit, CreateAdRequest(),
        Guarded(*this, [this](std::shared_ptr<RewardedAd> ad, const LoadAdError* error) {
            if (error) {
                Log::error("Rewarded ad failed to load an ad with error : " + error->ToString());
                Callback_RewardedAdLoadFailed();
                return;
            }
            if (!ad) {
                Log::error("Unexpected error: Rewarded load event fired with null ad and null error.");
                Callback_RewardedAdLoadFailed();
                return;
            }
            Log::info("Rewarded ad loaded with response : " + ad->responseInfo().ToString());
            // Handles an ad stored by another load in the same way as the other kinds: destroy the
            // older one, but never the one just delivered.
            if (rewardedAd && rewardedAd != ad) rewardedAd->Destroy();
            rewardedAd = ad;
            Callback_RewardedAdLoaded();
            // A new flag for each ad, handed to the handlers here and read again by showRewardedAd
            // for its reward callback.
            rewardedReported = std::make_shared<bool>(false);
            AttachRewardedHandlers(*ad, rewardedReported);
        }));
}

void ThreeTierManager::Callback_RewardedAdLoaded() {
    Log::info("(------ REWARDED AD LOADED ------");
    isRewardedAdAdBeingLoaded = false;
}

void ThreeTierManager::Callback_RewardedAdLoadFailed() {
    Log::info("(------ LOAD FAILED REWARDED AD ------");
    // Must come before the load below, which would otherwise see a request in progress and return
    // without sending one.
    isRewardedAdAdBeingLoaded = false;
    LoadRewardedAd(true);
}

// The flag works as in AttachRewardedInterstitialHandlers: the first of reward, close or failure
// reports, and the others stay silent.
void ThreeTierManager::AttachRewardedHandlers(RewardedAd& ad, std::shared_ptr<bool> reported) {
    ad.onPaid.Subscribe(Guarded(*this, [this](const AdValue& v) { Callback_RewardedAdPaidEvent(v); }));
    ad.onImpression.Subscribe(Guarded(*this, [] { Log::info("Rewarded ad recorded an impression."); }));
    ad.onClicked.Subscribe(Guarded(*this, [] { Log::info("Rewarded ad was clicked."); }));
    // The tier's analytics event is sent from the opened event, not from the show call, so an ad
    // that fails to open is not counted. The rewarded interstitial sends its event just before
    // Show().
    ad.onOpened.Subscribe(Guarded(*this, [this] { Callback_RewardedAdShowing(); }));
    ad.onClosed.Subscribe(Guarded(*this, [this, reported] {
        Log::info("(------ CLOSED REWARDED AD ------");
        isRewardedAdAdBeingLoaded = false;
        // Reached when no reward callback came before the close. sawRewarded is not touched here,
        // so it keeps the false written when the show began.
        if (!*reported) {
            *reported = true;
            hasRewardedGaveReward = true;
            ReportDecide();
        }
        LoadRewardedAd(true);
    }));
    ad.onFailedToOpen.Subscribe(Guarded(*this, [this, reported](const AdError& e) {
        Log::info("(------ SHOWING FAILED REWARDED AD ------");
        (void)e;
        isRewardedAdAdBeingLoaded = false;
        // Nothing was shown, so no reward may be left marked. As with the rewarded interstitial,
        // the next load starts before the outcome is reported.
        hasRewardedGaveReward = false;
        LoadRewardedAd(true);
        if (!*reported) {
            *reported = true;
            ReportNoAd();
        }
    }));
}

void ThreeTierManager::Callback_RewardedAdShowing() {
    AdAnalysis("ad_admob_rewarded_tier_" + std::to_string(rewardedTierIndex));
    Log::info("(------ SHOWING REWARDED AD ------");
    isRewardedAdAdBeingLoaded = false;
}

void ThreeTierManager::Callback_RewardedAdClosed() {
    // Kept for scene bindings; the per-ad close handler does the work.
    Log::info("(------ CLOSED REWARDED AD ------");
}

void ThreeTierManager::Callback_RewardedAdShowingFailed(const AdError& error) {
    Log::info("(------ SHOWING FAILED REWARDED AD ------");
    (void)error;
}

// Called by the reward callback after it has set the reported flag, so the close that follows adds
// no second report. Both reward marks are written before ReportDecide for the code that runs
// inside it.
void ThreeTierManager::Callback_RewardedAdEarnedReward() {
    AdConstants::sawRewarded() = true;
    hasRewardedGaveReward = true;
    ReportDecide();
    Log::info("Admob Rewarded  gave rewarded : ");
}

void ThreeTierManager::showRewardedAd() {
    if (isAdmobRWAdAvailable()) {
        const bool shown = FullScreenSlot::Show(*rewardedAd, "Rewarded ad", [this] {
            // These resets sit inside the callback so that a refused show leaves the reward marks
            // of an ad already on screen untouched.
            AdConstants::sawRewarded() = false;
            isRewardedAdAdBeingLoaded = false;
            hasRewardedGaveReward = false;
            AdConstants::resumeFromAds() = true;
            std::shared_ptr<bool> reported = rewardedReported;
            rewardedAd->Show(Guarded(*this, [this, reported](const Reward&) {
                if (*reported) return;  // a repeated reward callback of the same show
                *reported = true;
                Callback_RewardedAdEarnedReward();
            }));
        });
        if (!shown) ReportNoAd();  // the ad stays loaded for the next offer
        return;
    }
    // Read before the report because ReportNoAd runs other code that may itself start a load; the
    // choice below depends on the state when the show was asked for.
    const bool loading = isRewardedAdAdBeingLoaded;
    ReportNoAd();
    if (loading) {
        Log::info("Add being loaded");
        return;
    }
    hasRewardedGaveReward = false;
    // Asks the same tier again so that a later offer can find an ad; the present one has already
    // been answered.
    LoadRewardedAd(false);
}

// ---------------------------------------------------------------- banners

void ThreeTierManager::ShowBannerAd(BannerAdTypes type) {
    // BANNER and ADAPTIVE share one view, and the type does not choose its size: isAdaptiveBanner
    // does that in RequestBannerAd. With ads off or no internet the call does nothing.
    if (!AdConstants::shouldDisplayAds() || !AdConstants::GetInternetStatus()) return;
    if (type == BannerAdTypes::BANNER || type == BannerAdTypes::ADAPTIVE)
        RequestBannerAd();
    else if (type == BannerAdTypes::NATIVE)
        RequestNativeBannerAd();
}

// Hiding does not test the ads switch or the network, so a banner can be taken off the screen even
// after ads are turned off.
void ThreeTierManager::HideBannerAd(BannerAdTypes type) {
    if (type == BannerAdTypes::BANNER || type == BannerAdTypes::ADAPTIVE)
        HideAdmobBannerAd();
    else if (type == BannerAdTypes::NATIVE)
        HideAdmobNativeAd();
}

void ThreeTierManager::DestroyBannerAd(BannerAdTypes type) {
    if (type == BannerAdTypes::BANNER || type == BannerAdTypes::ADAPTIVE)
        DestroyAdmobBannerAd();
    else if (type == BannerAdTypes::NATIVE)
        DestroyAdmobNativeAd();
}

void ThreeTierManager::RequestBannerAd() {
    if (banner_id.empty() || isBannerAdBeingRequested || !AdConstants::showBannerAd()) return;
    // An existing view is shown again without a new request, for example after HideBannerAd.
    if (bannerView) {
        Log::info("------ BANNER AD LOADED -------");
        bannerView->Show();
        return;
    }
    Log::info("------ REQUESTING BANNER AD -------");
    // The size is fixed when the view is created. A later change of isAdaptiveBanner takes effect
    // only after the view has been destroyed and requested again.
    Banner_adSize =
        isAdaptiveBanner ? AdSize::LandscapeAnchoredAdaptive(AdSize::kFullWidth) : AdSize::Banner();
    bannerView = BannerView::Create(banner_id, Banner_adSize, banner_Position);
    bannerView->onLoaded.Subscribe(Guarded(*this, [this] { Callback_BannerAdLoaded(); }));
    bannerView->onLoadFailed.Subscribe(
        Guarded(*this, [this](const LoadAdError& e) { Callback_BannerAdLoadFailed(e); }));
    bannerView->onOpened.Subscribe(Guarded(*this, [this] { Callback_BannerAdShowing(); }));
    bannerView->onPaid.Subscribe(Guarded(*this, [this](const AdValue& v) { Callback_BannerAdPaidEvent(v); }));
    // Handlers are attached and the flag is raised before LoadAd, so a result delivered inside
    // that call is heard and its clearing of the flag is not overwritten.
    isBannerAdBeingRequested = true;
    bannerView->LoadAd(CreateAdRequest());
}

// The int argument is not used. The guards match RequestBannerAd, but a native view that already
// exists is not shown again.
void ThreeTierManager::RequestNativeBannerAd(int) {
    if (native_banner_id.empty() || isNativeBannerAdBeingRequested || !AdConstants::showNativeBannerAd())
        return;
    if (nativeBannerView) nativeBannerView->Destroy();  // each native request loads a fresh banner
    Log::info("------ REQUESTING NATIVE BANNER AD -------");
    // The size is always the medium rectangle, and the position comes from its own setting, so the
    // two banner views can be placed apart.
    nativeBannerView = BannerView::Create(native_banner_id, AdSize::MediumRectangle(), mrec_banner_Position);
    nativeBannerView->onLoaded.Subscribe(Guarded(*this, [this] { Callback_NativeBannerAdLoaded(); }));
    nativeBannerView->onLoadFailed.Subscribe(
        Guarded(*this, [this](const LoadAdError& e) { Callback_NativeBannerAdLoadFailed(e); }));
    nativeBannerView->onOpened.Subscribe(Guarded(*this, [this] { Callback_NativeBannerAdShowing(); }));
    nativeBannerView->onPaid.Subscribe(
        Guarded(*this, [this](const AdValue& v) { Callback_NativeBannerAdPaidEvent(v); }));
    isNativeBannerAdBeingRequested = true;
    nativeBannerView->LoadAd(CreateAdRequest());
}

void ThreeTierManager::Callback_BannerAdLoaded() {
    BannerAnalytics(BannerAdTypes::BANNER);
    Log::info("------ BANNER AD LOADED -------");
    isBannerAdBeingRequested = false;
}

void ThreeTierManager::Callback_BannerAdLoadFailed(const LoadAdError& error) {
    Log::info("------ LOAD FAILED BANNER AD Reason " + error.ToString() + " -------");
    // A failure has to clear the flag too, since RequestBannerAd returns at once while it is up.
    isBannerAdBeingRequested = false;
}

void ThreeTierManager::Callback_BannerAdShowing() {
    BannerAnalytics(BannerAdTypes::BANNER);
    Log::info("------ SHOWING BANNER AD -------");
    isBannerAdBeingRequested = false;
}

void ThreeTierManager::Callback_NativeBannerAdLoaded() {
    BannerAnalytics(BannerAdTypes::NATIVE);
    Log::info("------ NATIVE BANNER AD LOADED -------");
    // Ends the request, so the next ShowBannerAd for NATIVE may replace this view with a new one.
    isNativeBannerAdBeingRequested = false;
}

void ThreeTierManager::Callback_NativeBannerAdLoadFailed(const LoadAdError& error) {
    Log::info("------ LOAD FAILED NATIVE BANNER AD Reason " + error.ToString() + " -------");
    // Without this, one failed load would block every later native request until the view was
    // destroyed.
    isNativeBannerAdBeingRequested = false;
}

void ThreeTierManager::Callback_NativeBannerAdShowing() {
    BannerAnalytics(BannerAdTypes::NATIVE);
    Log::info("------ SHOWING NATIVE BANNER AD -------");
}

void ThreeTierManager::HideAdmobBannerAd() {
    // The view is kept, so the next RequestBannerAd can bring it back without loading.
    if (bannerView) bannerView->Hide();
}

void ThreeTierManager::HideAdmobNativeAd() {
    if (nativeBannerView) nativeBannerView->Hide();
}

void ThreeTierManager::DestroyAdmobBannerAd() {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
    // The view may be destroyed while its request is still running. Clearing the flag here means a
    // new request does not depend on a callback from the destroyed view.
    isBannerAdBeingRequested = false;
}

void ThreeTierManager::DestroyAdmobNativeAd() {
    if (!nativeBannerView) return;
    // Destroy() comes before reset(), which gives up the pointer needed to call it. The early
    // return above makes a second call harmless.
    nativeBannerView->Destroy();
    nativeBannerView.reset();
    isNativeBannerAdBeingRequested = false;
}
