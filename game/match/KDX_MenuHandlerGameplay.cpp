/*
 * Keeps the screen in step with the match and handles the in-match buttons. The vehicle arrives
 * through the OnPlayerSpawned event, subscribed to in OnEnable and dropped in OnDisable, and
 * DisplayLoop then copies its energy and points to the HUD. OptionsMenu toggles the pause; its
 * optionsMenuOn flag also decides whether Update reserves the ad's place and holds back app-open
 * ads. The scene buttons leave by loading a scene, whose own start-up restores game speed and
 * sound.
 */
#include "game/match/KDX_MenuHandlerGameplay.h"

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdPlaces.h"
#include "game/ads/FullScreenSlot.h"
#include "game/levels/HookStart.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/match/MatchAds.h"
#include "game/match/MatchVehicle.h"
#include "game/match/SceneInstance.h"
#include "game/shell/KDX_Properties.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/VolumeLevel.h"

namespace {
constexpr float kDefaultTimeScale = 1.2f;
constexpr int kFirstScene = 0;
}  // namespace

KDX_MenuHandlerGameplay* KDX_MenuHandlerGameplay::Instance() {
    return match::SceneInstance<KDX_MenuHandlerGameplay>();
}

void KDX_MenuHandlerGameplay::OnEnable() {
    // The callback holds a reference it can test, not a bare pointer, so an event raised after
    // this handler is gone does nothing.
    eng::Ref<KDX_MenuHandlerGameplay> self(this);
    spawnToken_ = KDX_GameplayHandler::OnPlayerSpawned().Subscribe([self](KDX_PlayerHandler* player) {
        if (KDX_MenuHandlerGameplay* live = self.get()) live->OnPlayerSpawned(player);
    });
    // Clears a loop left from an earlier enable, so that two never refresh the HUD side by side.
    StopAllCoroutines();
    StartCoroutine(DisplayLoop());
}

void KDX_MenuHandlerGameplay::OnDisable() {
    KDX_GameplayHandler::OnPlayerSpawned().Unsubscribe(spawnToken_);
    spawnToken_ = 0;
    // Lets go of the hold, since Update no longer runs to release it.
    FullScreenSlot::HoldAppOpen(this, false);
}

void KDX_MenuHandlerGameplay::Update() {
    HoldAppOpenWhilePanelsUp();
    if (optionsMenuOn) ReserveAdPlace();
}

void KDX_MenuHandlerGameplay::ReserveAdPlace() {
    // The place is kept whether or not the ad has loaded yet, so nothing vanishes under the
    // player's eyes when it arrives; with ads off the HUD stays as it is.
    eng::GameObject* hud = gameplayCanvas.get();
    if (!hud || !AdConstants::shouldDisplayAds() || !AdConstants::showNativeBannerAd()) return;
    adPlace_.Reserve(*hud, ad_places::PauseRectangleOnScreen());
}

void KDX_MenuHandlerGameplay::HoldAppOpenWhilePanelsUp() {
    // Read every frame: the match switches the end panels itself, and a return from the
    // background can arrive before any of this handler's own calls in that frame.
    bool up = optionsMenuOn;
    // A panel counts only if its parents are active too, as one switched on under a hidden canvas
    // is not on screen.
    for (const auto& panel : {gameoverCanvas, gamewinCanvas})
        if (eng::GameObject* go = panel.get(); go && go->activeInHierarchy()) up = true;
    FullScreenSlot::HoldAppOpen(this, up);
}

void KDX_MenuHandlerGameplay::Start() {
    // A restart from the pause menu loads the scene with the listener still paused, so each scene
    // start has to lift the pause.
    eng::AudioListener::setPause(false);
    VolumeLevel::ApplyStored();
}

eng::Routine KDX_MenuHandlerGameplay::DisplayLoop() {
    while (true) {
        co_await eng::WaitForSeconds{kDisplayInterval};
        if (KDX_PlayerHandler* player = playerHandler.get()) {
            // Energy runs from 0 to 100 and the bar from 0 to 1, so 37 energy sets it to 0.37.
            if (eng::Slider* bar = totalEnergyBar.get()) bar->setValue(player->totalEnergy / 100.0f);
            if (eng::Text* label = totalPointsLabel.get()) label->text = std::to_string(player->totalCoins);
        }
    }
}

void KDX_MenuHandlerGameplay::OnPlayerSpawned(KDX_PlayerHandler* player) {
    // Stored before the helicopter check, so a null player also clears the old reference and the
    // HUD stops refreshing.
    playerHandler = player;
    if (!player || !match::IsHelicopter(player->gameObject())) return;
    if (eng::GameObject* hint = tiltInfo.get()) hint->SetActive(true);
    if (eng::GameObject* platform = eng::GameObject::Find("platform02")) platform->SetActive(false);
}

void KDX_MenuHandlerGameplay::OptionsMenu() {
    if (!optionsMenuOn) {
        match::ads::ShowNativeBannerAd();
        match::ads::AppOpenAdManagerResumeFromAds();
        match::ads::ShowInterstitialAd();
        match::ads::Onpausepressed(eng::Prefs::getInt(keys::kModeSelection),
                                   eng::Prefs::getInt(keys::kLevelIndex),
                                   eng::Prefs::getInt(keys::kFreeModes));
        eng::Log::info("Pause");
        EnableMenu(optionsMenu.get());
        eng::Time::setTimeScale(0);
        optionsMenuOn = true;
        // Called here as well as in Update, so the hold is in place at once and not only from the
        // next frame.
        HoldAppOpenWhilePanelsUp();
        ReserveAdPlace();
        eng::AudioListener::setPause(true);
    } else {
        match::ads::HideNativeBannerAd();
        const KDX_Properties* props = KDX_Properties::Instance();
        EnableMenu(nullptr);
        // Returns to the speed KDX_GameplayHandler::Awake set, not to 1, so the match resumes at
        // its former pace.
        eng::Time::setTimeScale(props ? props->timeScale : kDefaultTimeScale);
        if (eng::GameObject* menu = optionsMenu.get()) menu->SetActive(false);
        optionsMenuOn = false;
        HoldAppOpenWhilePanelsUp();
        adPlace_.Release();
        eng::AudioListener::setPause(false);
    }
}

void KDX_MenuHandlerGameplay::EnableMenu(eng::GameObject* panel) {
    // Hiding comes first because the panel passed in may be the options menu itself, which must
    // end up visible; null just hides the menu.
    if (eng::GameObject* menu = optionsMenu.get()) menu->SetActive(false);
    if (panel) panel->SetActive(true);
}

void KDX_MenuHandlerGameplay::EnableSound() {
    // The stored value works as a mute flag despite its key's name: 0 means sound on, anything
    // else means muted.
    if (eng::Prefs::getInt(keys::kPlayerVolume) != 0) {
        eng::Prefs::setInt(keys::kPlayerVolume, 0);
        eng::AudioListener::setVolume(1);
        if (eng::Image* icon = soundSprite.get()) icon->sprite = soundsONSprite;
        soundsOn = true;
    } else {
        eng::Prefs::setInt(keys::kPlayerVolume, 1);
        eng::AudioListener::setVolume(0);
        if (eng::Image* icon = soundSprite.get()) icon->sprite = soundsOFFSprite;
        soundsOn = false;
    }
}

void KDX_MenuHandlerGameplay::RestartScene() {
    if (HookStart::hookTrue()) {
        eng::Log::info("Restart");
        HookStart::hookTrue() = false;
        HookStart::hookfalse() = true;
    }
    match::ads::HideNativeBannerAd();
    eng::SceneManager::LoadScene(eng::SceneManager::GetActiveScene().buildIndex());
}

void KDX_MenuHandlerGameplay::NextClick() {
    // Reloading the same scene is enough, because KDX_GameplayHandler::Start reads this index as
    // the spawn position: going from 3 to 4 starts the next run at spawnPoint[4].
    eng::Prefs::setInt(keys::kLevelIndex, eng::Prefs::getInt(keys::kLevelIndex) + 1);
    eng::SceneManager::LoadScene(eng::SceneManager::GetActiveScene().buildIndex());
}

void KDX_MenuHandlerGameplay::MainMenu() {
    match::ads::HideNativeBannerAd();
    match::ads::AppOpenAdManagerResumeFromAds();
    match::ads::ShowInterstitialAd();
    match::ads::backToHome(eng::Prefs::getInt(keys::kModeSelection), eng::Prefs::getInt(keys::kLevelIndex),
                           eng::Prefs::getInt(keys::kFreeModes));
    if (!HookStart::hookfalse()) {
        HookStart::hookTrue() = false;
        HookStart::hookfalse() = true;
    }
    eng::SceneManager::LoadScene(kFirstScene);
}
