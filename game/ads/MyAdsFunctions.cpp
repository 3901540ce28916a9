/*
 * Gives menus and levels one object for ads, level progress and analytics, and passes their calls
 * on to the managers behind it. While enabled it listens to the facade's three reward events. A
 * rewarded offer enters through ShowRewardedAdFor, which stores the caller's callback and starts
 * the ad; the event that comes back reaches Settle, which takes the callback out and runs it. A
 * missing rewarded ad also opens a dialog for a limited time.
 */
#include "game/ads/MyAdsFunctions.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/sdk/ads/AdNetwork.h"
#include "engine/services/Prefs.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdController.h"
#include "game/ads/AdUnitSettings.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/InappReviewManager.h"
#include "game/ads/ThreeTierManager.h"
#include "game/analytics/VaskAnalysisManager.h"

using eng::Log;
using AdType = AdKinds::AdType;
using BannerAdTypes = AdKinds::BannerAdTypes;

namespace {
eng::PerEngine<eng::Ref<MyAdsFunctions>> g_instance;

// Drops the call when there is no facade, so a button in a scene without ads does nothing.
template <class F>
void WithFacade(F&& f) {
    if (AdController* c = AdController::Instance()) f(*c);
}
}  // namespace

MyAdsFunctions* MyAdsFunctions::instance() {
    return g_instance->get();
}

void MyAdsFunctions::Awake() {
    // The first instance to wake keeps the slot; a second one leaves it alone while the first is
    // still there.
    if (!g_instance->get()) *g_instance = this;
    GamePackageName = AdUnitSettings::Get().gamePackageName;
}

void MyAdsFunctions::OnEnable() {
    AdConstants::packageName() = GamePackageName;
    // OnDisable needs these tokens to unsubscribe; without that, each disable and enable would add
    // another set of handlers.
    gaveToken_ =
        AdController::gaveRewardMethod().Subscribe(eng::ads::Guarded(*this, [this] { RewardUser(); }));
    cancelToken_ = AdController::cancelRewardedAdMethod().Subscribe(
        eng::ads::Guarded(*this, [this] { DontRewardUser(); }));
    noAdToken_ = AdController::noRewardedVideoMethod().Subscribe(
        eng::ads::Guarded(*this, [this] { RewardedAdNotAvailable(); }));
}

void MyAdsFunctions::OnDisable() {
    AdController::gaveRewardMethod().Unsubscribe(gaveToken_);
    AdController::cancelRewardedAdMethod().Unsubscribe(cancelToken_);
    AdController::noRewardedVideoMethod().Unsubscribe(noAdToken_);
}

// Called before the full-screen shows below, so the flag is already set when the ad takes the
// screen.
void MyAdsFunctions::AppOpenAdManagerResumeFromAds() {
    AdConstants::resumeFromAds() = true;
}

void MyAdsFunctions::RateUSINAPP() {
    if (InappReviewManager* r = inappReviewManager.get()) r->showRateMenu();
}

void MyAdsFunctions::AppOpenLevelWinCounter() {
    const std::string& key = AdConstants::AppOpenLevelWinCounterString();
    // A missing key counts as zero: the first win stores 1, and a stored 4 becomes 5.
    int wins = eng::Prefs::getInt(key, 0) + 1;
    eng::Prefs::setInt(key, wins);
    Log::info("Total Levels Win = " + std::to_string(wins));
}

void MyAdsFunctions::ShowBannerAd() {
    WithFacade([](AdController& c) { c.ShowBannerAd(BannerAdTypes::BANNER, false); });
}
void MyAdsFunctions::HideBannerAd() {
    WithFacade([](AdController& c) { c.HideBannerAd(BannerAdTypes::BANNER); });
}
void MyAdsFunctions::ShowAdaptiveBannerAd() {
    WithFacade([](AdController& c) { c.ShowBannerAd(BannerAdTypes::ADAPTIVE, false); });
}
void MyAdsFunctions::HideAdaptiveBannerAd() {
    WithFacade([](AdController& c) { c.HideBannerAd(BannerAdTypes::ADAPTIVE); });
}
void MyAdsFunctions::ShowNativeBannerAd() {
    WithFacade([](AdController& c) { c.ShowBannerAd(BannerAdTypes::NATIVE, false); });
}
void MyAdsFunctions::HideNativeBannerAd() {
    WithFacade([](AdController& c) { c.HideBannerAd(BannerAdTypes::NATIVE); });
}

void MyAdsFunctions::ShowAppOpenAd() {
    AppOpenAdManager::Instance().ShowAdIfAvailable();
}

void MyAdsFunctions::ShowInterstitialAd() {
    AppOpenAdManagerResumeFromAds();
    WithFacade([](AdController& c) { c.ShowAd(AdType::INTERSTITIAL); });
}

void MyAdsFunctions::ShowRewardedAd() {
    AppOpenAdManagerResumeFromAds();
    WithFacade([](AdController& c) { c.ShowAd(AdType::REWARDED); });
}

void MyAdsFunctions::ShowAdMobInterstitialAd() {
    AppOpenAdManagerResumeFromAds();
    if (ThreeTierManager* m = ThreeTierManager::Instance()) m->showAd(ThreeTierAd::INTERSTITIAL);
}

// The analytics forwarders; analytics never stops the game.
namespace {
// Shared by the six forwarders below: a null manager makes the call a no-op, and a std::exception
// ends in the log instead of in the button or level that called.
template <class F>
void Forward(const eng::Ref<VaskAnalysisManager>& manager, F&& call) {
    VaskAnalysisManager* a = manager.get();
    if (!a) return;
    try {
        call(*a);
    } catch (const std::exception& ex) {
        Log::error(std::string("analytics call failed: ") + ex.what());
    }
}
}  // namespace

void MyAdsFunctions::ModeSelectionAnalytics(int mode) {
    Forward(vaskAnalysisManager, [&](VaskAnalysisManager& a) { a.ModeSelectionAnalytics(mode); });
}
void MyAdsFunctions::LevelWinAnalytics(int lvl) {
    Forward(vaskAnalysisManager, [&](VaskAnalysisManager& a) { a.LevelWinAnalytics(lvl); });
}
void MyAdsFunctions::LevelFailAnalytics(int mode, int lvl, int freelevel) {
    Forward(vaskAnalysisManager, [&](VaskAnalysisManager& a) { a.LevelFailAnalytics(mode, lvl, freelevel); });
}
void MyAdsFunctions::LevelStart(int mode, int lvl, int freelevel) {
    Forward(vaskAnalysisManager, [&](VaskAnalysisManager& a) { a.LevelStart(mode, lvl, freelevel); });
}
void MyAdsFunctions::Onpausepressed(int mode, int lvl, int freelevel) {
    Forward(vaskAnalysisManager, [&](VaskAnalysisManager& a) { a.Onpausepressed(mode, lvl, freelevel); });
}
void MyAdsFunctions::backToHome(int mode, int lvl, int freelevel) {
    Forward(vaskAnalysisManager, [&](VaskAnalysisManager& a) { a.backToHome(mode, lvl, freelevel); });
}

// No scene attaches its reward to the menu, gameplay or loading scene names here: a scene that
// offers a reward asks through ShowRewardedAdFor and gets the outcome itself.
void MyAdsFunctions::RewardUser() {
    Settle(RewardOutcome::Given);
}

void MyAdsFunctions::DontRewardUser() {
    Settle(RewardOutcome::Skipped);
}

void MyAdsFunctions::RewardedAdNotAvailable() {
    // Read before the offer's callback runs, so the dialog matches the network state at the moment
    // the event arrived.
    const bool reachable = AdConstants::isInternetReachable();
    Settle(RewardOutcome::NoAd);  // before the refusals below, which would settle as skipped
    DontRewardUser();
    eng::PrefabRef dialogue;
    if (reachable) {
        Log::info("Ad Not Available");
        dialogue = rewardedAdNotAvailable;
    } else {
        Log::info("Internet Not Available");
        dialogue = internetNotAvailable;
    }
    StartCoroutine(ShowDialogue(dialogue));
    DontRewardUser();
}

eng::Routine MyAdsFunctions::ShowDialogue(eng::PrefabRef dialogue) {
    if (!dialogue) co_return;
    // Held as a Ref because the copy may be destroyed during the ten seconds, for example with its
    // scene; get() is tested after the wait.
    eng::Ref<eng::GameObject> copy = &eng::Instantiate(dialogue);
    co_await eng::WaitForSeconds{kDialogueSeconds};
    if (eng::GameObject* go = copy.get()) eng::Destroy(*go);
}

void MyAdsFunctions::ShowRewardedAdFor(const eng::Component& owner,
                                       std::function<void(RewardOutcome)> onOutcome) {
    auto guarded = eng::ads::Guarded(owner, std::move(onOutcome));
    // Refusing here protects the first caller: storing the new callback would overwrite the old
    // one, and the first offer would never be answered.
    if (pendingOffer_) {
        Log::info("a rewarded offer is already running");
        guarded(RewardOutcome::NoAd);
        return;
    }
    AdController* facade = AdController::instance();
    // Paths on which the facade raises no outcome at all answer here.
    if (!facade || !facade->callAdmobOnly || !AdConstants::shouldDisplayAds() ||
        !ThreeTierManager::Instance()) {
        guarded(RewardOutcome::NoAd);
        return;
    }
    // Stored before the show starts because the outcome can arrive during that call:
    // ThreeTierManager::showRewardedAd reports a missing ad before it returns.
    pendingOffer_ = std::move(guarded);
    ShowRewardedAd();
}

void MyAdsFunctions::Settle(RewardOutcome outcome) {
    // Events from a show started without an offer, such as a plain ShowRewardedAd, find no
    // callback and end here.
    if (!pendingOffer_) return;
    // The slot is emptied before the callback runs, so the callback can itself start a new offer.
    // The explicit null is needed because a moved-from std::function may still hold a value.
    auto offer = std::move(pendingOffer_);
    pendingOffer_ = nullptr;
    offer(outcome);
}

MyAdsFunctions* MyAdsFunctions::OfLiveFacade() {
    AdController* facade = AdController::instance();
    return facade ? facade->myAdsFunctions.get() : nullptr;
}

void MyAdsFunctions::CallLiveGuarded(const char* what, const std::function<void(MyAdsFunctions&)>& call) {
    MyAdsFunctions* f = OfLiveFacade();
    if (!f) return;
    try {
        call(*f);
    } catch (const std::exception& ex) {
        eng::Engine::ReportException(*f, what, ex.what());
    } catch (...) {
        // A thrown object that is not a std::exception has no what(), so a fixed text is reported.
        eng::Engine::ReportException(*f, what, "unknown exception");
    }
}
