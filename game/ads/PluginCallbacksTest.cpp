/*
 * Keeps one listener alive across scenes and ties the facade's events to log lines and the rating
 * dialog. Awake settles which instance stays, OnEnable subscribes the survivor, and OnDisable
 * removes what was subscribed. The review event picks a dialog template by screen orientation and
 * then removes the native banner.
 */
#include "game/ads/PluginCallbacksTest.h"

#include "engine/core/Log.h"
#include "engine/sdk/ads/AdNetwork.h"
#include "engine/services/Screen.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdController.h"

using eng::Log;

namespace {
eng::PerEngine<eng::Ref<PluginCallbacksTest>> g_instance;
}

PluginCallbacksTest* PluginCallbacksTest::Instance() {
    PluginCallbacksTest* live = g_instance->get();
    if (!live) Log::error("PluginCallbacksTest instance is null.");
    return live;
}

void PluginCallbacksTest::Awake() {
    PluginCallbacksTest* live = g_instance->get();
    // The first live instance wins; a later one removes its whole object and does not take the
    // slot.
    if (live && live != this) {
        eng::Destroy(gameObject());
        return;
    }
    *g_instance = this;
    eng::DontDestroyOnLoad(gameObject());
}

void PluginCallbacksTest::OnEnable() {
    if (gameObject().destroying()) return;  // a duplicate on its way out
    using eng::ads::Guarded;
    tokens_[0] = AdController::gaveRewardMethod().Subscribe(Guarded(*this, [this] { EarnedReward(); }));
    tokens_[1] =
        AdController::noRewardedVideoMethod().Subscribe(Guarded(*this, [this] { NoRewardedVideo(); }));
    tokens_[2] =
        AdController::cancelRewardedAdMethod().Subscribe(Guarded(*this, [this] { CancelRewardedAd(); }));
    tokens_[3] =
        AdController::reviewDialogMethod().Subscribe(Guarded(*this, [this] { promptReviewDialog(); }));
    // Tells OnDisable that the tokens are real: a duplicate returns before subscribing, so its
    // tokens are still zero and must not be handed to Unsubscribe.
    subscribed_ = true;
}

void PluginCallbacksTest::OnDisable() {
    if (!subscribed_) return;
    AdController::gaveRewardMethod().Unsubscribe(tokens_[0]);
    AdController::noRewardedVideoMethod().Unsubscribe(tokens_[1]);
    AdController::cancelRewardedAdMethod().Unsubscribe(tokens_[2]);
    AdController::reviewDialogMethod().Unsubscribe(tokens_[3]);
    subscribed_ = false;
}

void PluginCallbacksTest::EarnedReward() {
    Log::info("========== Earned Reward =================");
}

void PluginCallbacksTest::CancelRewardedAd() {
    Log::info("========== Cancel Reward =================");
}

void PluginCallbacksTest::NoRewardedVideo() {
    Log::info(
        "=========================================================== No "
        "Rewards===========================================================");
}

void PluginCallbacksTest::promptReviewDialog() {
    if (!AdConstants::shouldDisplayRateMenu()) return;
    Log::info("Rate event called");
    // Upside-down portrait counts as portrait; every other orientation value takes the landscape
    // template.
    const auto o = eng::Screen::orientation();
    const bool portrait =
        o == eng::ScreenOrientation::Portrait || o == eng::ScreenOrientation::PortraitUpsideDown;
    const char* name = portrait ? kPortraitDialog : kLandscapeDialog;
    if (eng::PrefabRef dialog = eng::Engine::Current().FindPrefab(name))
        eng::Instantiate(dialog);
    else
        Log::error(std::string("rating dialog template ") + name + " is missing");
    // Runs whether or not the template was found, but not when the rate check above returned
    // early.
    if (AdController* c = AdController::instance()) c->DestroyBannerAd(AdKinds::BannerAdTypes::NATIVE);
}

void PluginCallbacksTest::OnRemoteDataFetched() {
    Log::info("Remote data fetched on the user side.");
}
