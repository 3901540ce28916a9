/*
 * Sets a level up from the saved mode, level and map, freezes the player's vehicle shortly after
 * the start and settles a win or a loss. Start schedules FindPlayer, which in turn schedules the
 * freeze, so rb and player stay empty until the first delay has run. Update keeps the overturn
 * callback attached to the current vehicle, and that callback ends in LevelFail. Both endings stop
 * game time before they pass the result to the match controller that Start looked up.
 */
#include "game/levels/GamePlayHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessing.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/TankController.h"
#include "engine/vehicle/UIController.h"
#include "game/levels/LevelAds.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/shell/CoinWallet.h"
#include "game/shell/PrefKeys.h"

namespace {
void Show(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}
eng::UIController* PedalOn(const eng::Ref<eng::GameObject>& go) {
    eng::GameObject* g = go.get();
    return g ? g->GetComponent<eng::UIController>() : nullptr;
}
int Mode() {
    return eng::Prefs::getInt(keys::kModeSelection);
}
int Level() {
    return eng::Prefs::getInt(keys::kLevelIndex);
}
int FreeMode() {
    return eng::Prefs::getInt(keys::kFreeModes);
}
}  // namespace

void GamePlayHandler::OnEnable() {
    rcui = PedalOn(brakebutton);
    Invoke(
        "ReleaseBrake",
        [this] {
            // Reads rcui when the delay ends, so the pedal released is the one Start looked up
            // again, not the one found on enabling.
            if (eng::UIController* pedal = rcui.get()) pedal->pressed = false;
        },
        kBrakeReleaseDelay);
}

void GamePlayHandler::Start() {
    levels::ads::ShowBannerAd();
    levels::ads::HideNativeBannerAd();

    if (eng::Prefs::getInt(keys::IndexedKey(keys::kDirection, 0)) == 1) Show(startbutton_direction, false);

    const int level = Level();
    // Desert is tested first because its levels also pass the forest test: level 7 stops here, 5
    // and 6 reach the last branch, 0 to 4 take the middle one. A negative level switches on no
    // light.
    if (level >= kFirstDesertLevel)
        Show(desertlight, true);
    else if (level >= 0 && level < kFirstForestLevel)
        Show(directionallight, true);
    else if (level >= kFirstForestLevel)
        Show(foresetlight, true);

    if (Mode() == 0) {
        Show(Coin_panel, true);
        const int map = FreeMode();
        // In mode 0 the map overrides the light chosen by level. All three lights are set, so with
        // map 1 a desert light switched on above goes off again. A map outside 0 to 2 keeps the
        // level's light.
        if (map >= 0 && map <= 2) {
            Show(coin_offroad, map == 0);
            Show(coin_forest, map == 1);
            Show(coin_Desert, map == 2);
            Show(directionallight, map == 0);
            Show(foresetlight, map == 1);
            Show(desertlight, map == 2);
        }
    }

    Invoke(
        "FindPlayer", [this] { FindPlayer(); }, kFindPlayerDelay);

    rcui = PedalOn(brakebutton);
    coins = CoinWallet::Balance();
    KDXGPH = KDX_GameplayHandler::Instance();

    if (offroadenv) eng::Instantiate(offroadenv);

    if (Mode() == 0)
        if (eng::GameObject* warehouse = eng::GameObject::FindWithTag("warehouse"))
            warehouse->SetActive(false);

    levels::ads::LevelStart(Mode(), Level(), FreeMode());
    graphics();
}

// Looks only once: if no object is tagged Player at that moment, nothing is frozen later either.
// Otherwise the body turns kinematic about 0.5 s after Start, 0.3 s to find it and 0.2 s more.
void GamePlayHandler::FindPlayer() {
    eng::GameObject* p = eng::GameObject::FindWithTag("Player");
    if (!p) return;  // nothing to freeze
    player = p;
    rb = p->GetComponent<eng::Rigidbody>();
    Invoke(
        "Freeze",
        [this] {
            if (eng::Rigidbody* body = rb.get()) body->isKinematic = true;
        },
        kFreezeDelay);
}

void GamePlayHandler::Update() {
    WatchOverturn();
}

// The player car reports an overturned vehicle here instead of putting itself back on its
// wheels: lying on its side is a failed level. The tank's hull drive keeps the same watch.
void GamePlayHandler::WatchOverturn() {
    eng::Ref<GamePlayHandler> self = this;
    if (eng::CarController* car = eng::CarController::PlayerCar()) {
        // A vehicle is hooked once. When the player car changes, the comparison fails and the new
        // one gets the callback on the next update.
        if (car == watchedCar_.get()) return;
        watchedCar_ = car;
        car->onOverturned = [self](eng::CarController&) {
            if (GamePlayHandler* h = self.get()) h->LevelFail(kRolledOver);
        };
        return;
    }
    eng::GameObject* p = eng::GameObject::FindWithTag("Player");
    eng::TankController* tank = p ? p->GetComponent<eng::TankController>() : nullptr;
    if (!tank || tank == watchedTank_.get()) return;
    watchedTank_ = tank;
    tank->onOverturned = [self](eng::TankController&) {
        if (GamePlayHandler* h = self.get()) h->LevelFail(kRolledOver);
    };
}

void GamePlayHandler::graphics() {
    const int quality = eng::Prefs::getInt(keys::kQuality, keys::kQualityDefault);
    // A quality other than 0, 1 or 2 leaves the scene's own settings alone.
    if (quality == 0 || quality == 1) {
        if (eng::PostProcessing* pp = postprocessing.get()) pp->setEnabled(false);
    } else if (quality == 2) {
        if (eng::PostProcessing* pp = postprocessing.get()) pp->setEnabled(true);
        if (eng::Light* sun = directionall.get()) sun->intensity = kHighQualitySunIntensity;
    }
}

// Pays the reward on each call, so a win must be reported once.
void GamePlayHandler::LevelWin() {
    levels::ads::AppOpenAdManagerResumeFromAds();
    levels::ads::ShowInterstitialAd();
    if (Level() >= kFirstRatedLevel && eng::Prefs::getInt(keys::kRateUs) == 0) Show(rateus, true);
    eng::Time::setTimeScale(0);
    CoinWallet::Earn(kWinCoins, CoinReason::LevelReward);
    // Read back after the payment so that the cached figure includes the reward.
    coins = CoinWallet::Balance();
    levels::ads::LevelWinAnalytics(Level());
    if (KDX_GameplayHandler* match = KDXGPH.get()) match->GameWinDialouge();
    eng::Log::info("Level win");
}

void GamePlayHandler::LevelFail(const std::string& reason) {
    eng::Time::setTimeScale(0);
    eng::Log::info("Level fail");
    levels::ads::AppOpenAdManagerResumeFromAds();
    levels::ads::ShowInterstitialAd();
    levels::ads::LevelFailAnalytics(Mode(), Level(), FreeMode());
    if (KDX_GameplayHandler* match = KDXGPH.get())
        match->GameOver(KDX_GameplayHandler::GameOverState::GameOver, reason);
}

void GamePlayHandler::rateus_fun() {
    eng::Application::OpenURL(std::string(kStoreLink) + eng::Application::identifier());
    // Stored as soon as the store link is opened, which stops LevelWin from prompting again.
    eng::Prefs::setInt(keys::kRateUs, 1);
    Show(rateus, false);
}

// Leaves the preference unset, so the next win from level 3 on prompts again.
void GamePlayHandler::Later() {
    Show(rateus, false);
}
