/*
 * Runs the main menu: its methods switch panels and showroom vehicles or write the player's
 * choices to the stored preferences. Start comes first, since it resets mode and scene, restores
 * the vehicle and sound state and spawns a hidden copy of each vehicle. The garage methods share
 * vehicleIndex and redraw through SpawnCar. Purchases and rewards go through CoinWallet, whose
 * change event refreshes the coin label. StartScene finally loads whichever scene name the
 * preferences hold.
 */
#include "game/menu/KDX_MenuHandlerMainMenu.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "game/ads/AdController.h"
#include "game/ads/MyAdsFunctions.h"
#include "game/menu/KDX_DisplayTotal.h"
#include "game/menu/KDX_Error.h"
#include "game/menu/KDX_LevelHandler.h"
#include "game/shell/CoinWallet.h"
#include "game/shell/KDX_PlayerVehicles.h"
#include "game/shell/KDX_Properties.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/VolumeLevel.h"

using eng::Prefs;

namespace {

eng::PerEngine<eng::Ref<KDX_MenuHandlerMainMenu>> g_instance;

constexpr const char* kRateLinkPrefix = "market://details?id=";

// A missing catalogue and an index outside it both give null, so callers treat either as a vehicle
// that is not sold. The pointer leads into the catalogue's vector and must not be kept across a
// change to it.
const KDX_PlayerVehicles::Vehicles* CatalogueEntry(int index) {
    const KDX_PlayerVehicles* catalogue = KDX_PlayerVehicles::Instance();
    if (!catalogue || index < 0 || index >= int(catalogue->vehicles.size())) return nullptr;
    return &catalogue->vehicles[std::size_t(index)];
}

// Plain decimal, no exponent and no separators: 800, 12000, 99.5.
std::string PlainNumber(float value) {
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same float, so
    // 99.5 stays 99.5 and 800 gets no decimal point.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return std::to_string(value);
    return std::string(buf, end);
}

// A store link from the shipped settings; empty (with an error logged) when it cannot be read.
std::string StoreSetting(const char* key) {
    // One handler covers an unreadable document, an absent key and a value that is not a string,
    // since at() and get() both throw.
    try {
        nlohmann::json doc =
            eng::Resources::store().ReadDocument(KDX_MenuHandlerMainMenu::kStoreLinksDocument);
        return doc.at(key).get<std::string>();
    } catch (const std::exception& ex) {
        eng::Log::error(std::string("Main menu: no store setting '") + key + "': " + ex.what());
        return {};
    }
}

}  // namespace

KDX_MenuHandlerMainMenu* KDX_MenuHandlerMainMenu::Instance() {
    eng::Ref<KDX_MenuHandlerMainMenu>& inst = g_instance.get();
    // A menu already being destroyed is not returned; the scene is searched again and the cache
    // takes the result, even a null one.
    if (KDX_MenuHandlerMainMenu* live = inst.get(); live && !live->gameObject().destroying()) return live;
    inst = eng::FindObjectOfType<KDX_MenuHandlerMainMenu>();
    if (!inst) eng::Log::error("KDX_MenuHandlerMainMenu: no main menu in the scene");
    return inst.get();
}

int KDX_MenuHandlerMainMenu::playerCoins() {
    return CoinWallet::Balance();
}

std::string KDX_MenuHandlerMainMenu::NotEnoughCoinsText(float shortfall) {
    return "You have to earn " + PlainNumber(shortfall) + " tokens too. Or you can buy tokens from here!";
}

// Accepts unset references, so call sites need no checks for optional panels.
void KDX_MenuHandlerMainMenu::SetActive(const eng::Ref<eng::GameObject>& go, bool active) {
    if (eng::GameObject* g = go.get()) g->SetActive(active);
}

void KDX_MenuHandlerMainMenu::Start() {
    // Each start of the menu goes back to mode 1 and the default scene, so choices from an earlier
    // visit do not carry over.
    Prefs::setInt(keys::kModeIndex, 1);
    Prefs::setString(keys::kSceneIndex, keys::kDefaultGameplayScene);

    const KDX_Properties* props = KDX_Properties::Instance();
    eng::Time::setTimeScale(props ? props->timeScale : KDX_Properties{}.timeScale);
    eng::Application::setTargetFrameRate(kTargetFrameRate);

    SetActive(showroomCamera, false);

    // A stored selection that no longer names a vehicle (a shorter catalogue) falls back to the
    // first one instead of pointing past the showroom.
    vehicleIndex = Prefs::getInt(keys::kSelectedVehicleIndex);
    if (vehicleIndex < 0 || vehicleIndex >= int(playervehicle.size())) vehicleIndex = 0;
    // The first vehicle needs no purchase, so its buttons are set here, before SpawnCar has ever
    // run.
    if (vehicleIndex == 0) {
        SetActive(buyThisVehicle, false);
        SetActive(selectButton, true);
    }
    if (eng::Text* t = truckcoinsText.get(); t && !truckcoins.empty())
        t->text = std::to_string(truckcoins[0]);

    if (!Prefs::hasKey(keys::kPlayerCoins)) Prefs::setInt(keys::kPlayerCoins, 0);

    // The stored value is a mute flag, not a loudness: 0 means sound on and 1 means muted. A first
    // run stores 0 and leaves the listener's volume as it is.
    if (!Prefs::hasKey(keys::kPlayerVolume)) {
        Prefs::setInt(keys::kPlayerVolume, 0);
        soundsOn = true;
    } else if (int volume = Prefs::getInt(keys::kPlayerVolume); volume == 1) {
        eng::AudioListener::setVolume(0);
        SetActive(soundsOFFSprite, true);
        SetActive(soundsONSprite, false);
        soundsOn = false;
    } else if (volume == 0) {
        eng::AudioListener::setVolume(1);
        SetActive(soundsONSprite, true);
        SetActive(soundsOFFSprite, false);
        soundsOn = true;
    }

    VolumeLevel::ApplyStored();

    Checkunlocklevels();
    SetActive(arenaUnlockOffer, !ArenaUnlocked());

    glm::vec3 at(0.0f);
    glm::quat facing(1, 0, 0, 0);
    if (eng::Transform* spawn = spawnTransform.get()) {
        at = spawn->position();
        facing = spawn->rotation();
    }
    for (const eng::PrefabRef& prefab : playervehicle) {
        if (!prefab) {
            eng::Log::error("Main menu: a showroom vehicle has no template");
            // The empty slot keeps this list in step with playervehicle, so vehicleIndex names the
            // same vehicle in both.
            spawnedPlayerVehicles.emplace_back();
            continue;
        }
        eng::GameObject& copy = eng::Instantiate(prefab, at, facing);
        copy.BroadcastMessage("DisableController");
        // The copies all stand on the same spot, so they stay hidden until SpawnCar shows one.
        copy.SetActive(false);
        spawnedPlayerVehicles.emplace_back(&copy);
    }

    // The options open by themselves until the player has closed them once, which stores 1 through
    // OptionsMenu.
    if (Prefs::getInt(keys::kSetting) == 0) {
        SetActive(optionsMenu, true);
        optionsMenuOn = true;
    }

    if (MyAdsFunctions* ads = MyAdsFunctions::OfLiveFacade()) {
        ads->HideNativeBannerAd();
        ads->ShowBannerAd();
    }
}

void KDX_MenuHandlerMainMenu::OnEnable() {
    // Refreshes before subscribing, because changes made while the menu was disabled reached no
    // listener.
    UpdateCoinsText();
    walletListener_ = CoinWallet::Changed().Subscribe([this](int) { UpdateCoinsText(); });
}

void KDX_MenuHandlerMainMenu::OnDisable() {
    // Has to pair with OnEnable: the handler captures a raw this and must not stay subscribed
    // after the menu is gone.
    CoinWallet::Changed().Unsubscribe(walletListener_);
    walletListener_ = 0;
}

void KDX_MenuHandlerMainMenu::UpdateCoinsText() {
    eng::Text* t = coinsText.get();
    if (!t) return;
    if (auto* total = t->GetComponent<KDX_DisplayTotal>())
        total->Display(playerCoins());
    else
        t->text = std::to_string(playerCoins());
}

// Closes the six listed panels before opening the given one, so that one may itself be on the
// list. Null just closes them.
void KDX_MenuHandlerMainMenu::EnableMenu(eng::GameObject* panel) {
    for (const auto* p :
         {&entranceMenu, &optionsMenu, &selectVehicleMenu, &freeRideStagesMenu, &getCoinsMenu, &loadingMenu})
        SetActive(*p, false);
    if (panel) panel->SetActive(true);
}

// Toggles on optionsMenuOn, not on the panel's own state. Closing also stores the dismissal that
// Start checks.
void KDX_MenuHandlerMainMenu::OptionsMenu() {
    if (optionsMenuOn) {
        Prefs::setInt(keys::kSetting, 1);
        SetActive(optionsMenu, false);
        optionsMenuOn = false;
    } else {
        SetActive(optionsMenu, true);
        optionsMenuOn = true;
        graphicsMenuOn = false;
    }
}

void KDX_MenuHandlerMainMenu::GraphicsMenu() {
    if (graphicsMenuOn) {
        graphicsMenuOn = false;
    } else {
        graphicsMenuOn = true;
        // Unlike closing through OptionsMenu, this hides the options without recording them as
        // dismissed.
        SetActive(optionsMenu, false);
        optionsMenuOn = false;
    }
}

// Stores the level and applies it at once. The level icons read the engine's value, so they follow
// on their next Update.
void KDX_MenuHandlerMainMenu::SetQuality(int level) {
    Prefs::setInt(keys::kQuality, level);
    eng::QualitySettings::SetQualityLevel(level);
}
void KDX_MenuHandlerMainMenu::LowGraphics() {
    SetQuality(0);
}
void KDX_MenuHandlerMainMenu::MedGraphics() {
    SetQuality(1);
}
void KDX_MenuHandlerMainMenu::HighGraphics() {
    SetQuality(2);
}

void KDX_MenuHandlerMainMenu::EnableSound() {
    // The new state is the inverse of the stored flag: a stored 1 becomes 0, the volume goes to 1
    // and the ON sprite shows.
    bool muted = Prefs::getInt(keys::kPlayerVolume) == 1;
    Prefs::setInt(keys::kPlayerVolume, muted ? 0 : 1);
    eng::AudioListener::setVolume(muted ? 1.0f : 0.0f);
    SetActive(soundsONSprite, muted);
    SetActive(soundsOFFSprite, !muted);
    soundsOn = muted;
}

void KDX_MenuHandlerMainMenu::EnableBackground() {
    SetActive(backgroundMenu, true);
}
void KDX_MenuHandlerMainMenu::DisableBackground() {
    SetActive(backgroundMenu, false);
}

void KDX_MenuHandlerMainMenu::ShowroomMenu() {
    if (showroomMenuOn) {
        SetActive(showroom, false);
        showroomMenuOn = false;
        SetActive(showroomCamera, false);
    } else {
        // The options a fresh install opens with would stand over the garage's controls; going to
        // the garage is the player moving on from them, so they close as if dismissed.
        if (optionsMenuOn) OptionsMenu();
        SetActive(showroom, true);
        showroomMenuOn = true;
        SetActive(showroomCamera, true);
        // Needed on every opening, since Start leaves all copies hidden.
        SpawnCar();
    }
    // The turntable stays in view behind the menu once the garage has been opened.
    SetActive(showroomCamera, true);
}

void KDX_MenuHandlerMainMenu::positiveCarIndex() {
    int count = int(spawnedPlayerVehicles.size());
    if (count == 0) return;
    // Wraps at the end: with 5 vehicles, 4 is followed by 0.
    vehicleIndex = vehicleIndex + 1 >= count ? 0 : vehicleIndex + 1;
    SpawnCar();
}

void KDX_MenuHandlerMainMenu::negativeCarIndex() {
    int count = int(spawnedPlayerVehicles.size());
    if (count == 0) return;
    // Wraps the other way, from 0 to 4 with 5 vehicles. An empty list has already returned, or
    // this would give -1.
    vehicleIndex = vehicleIndex - 1 < 0 ? count - 1 : vehicleIndex - 1;
    SpawnCar();
}

// Browsing changes only vehicleIndex; the choice is not stored until this call.
void KDX_MenuHandlerMainMenu::SelectCar() {
    Prefs::setInt(keys::kSelectedVehicleIndex, vehicleIndex);
}

// The catalogue's unlocked flag means on sale here, not bought by the player.
bool KDX_MenuHandlerMainMenu::VehicleForSale(int index) const {
    const KDX_PlayerVehicles::Vehicles* entry = CatalogueEntry(index);
    return entry && entry->unlocked;
}

// The stored key alone is not enough: a vehicle no longer on sale does not count as owned, even if
// its key exists. A true result also proves that the catalogue entry exists, which SpawnCar relies
// on.
bool KDX_MenuHandlerMainMenu::VehicleOwned(int index) const {
    return Prefs::hasKey(keys::IndexedKey(keys::kOwnedCarIndex, index)) && VehicleForSale(index);
}

// Rebuilds the garage view from vehicleIndex, ownership and game mode, whatever was shown before.
// It shows one copy, assumes the vehicle can be selected, then corrects the buttons for the owned,
// barred, for-sale and unsold cases.
void KDX_MenuHandlerMainMenu::SpawnCar() {
    int count = int(spawnedPlayerVehicles.size());
    if (count == 0) return;
    if (vehicleIndex < 0 || vehicleIndex >= count) vehicleIndex = 0;

    for (const auto& copy : spawnedPlayerVehicles) SetActive(copy, false);
    SetActive(spawnedPlayerVehicles[std::size_t(vehicleIndex)], true);

    SetActive(buyThisVehicle, false);
    SetActive(selectButton, true);
    SetActive(cantSelectThisVehicle, false);
    SetActive(cantBuyThisVehicle, false);

    eng::Log::info("ownedCarIndex " + std::to_string(Prefs::getInt(keys::kOwnedCarIndex)));

    if (VehicleOwned(vehicleIndex)) {
        const KDX_PlayerVehicles::Vehicles* entry = CatalogueEntry(vehicleIndex);
        // Arena and highway each have their own permission in the catalogue; another mode bars
        // nothing.
        bool barred = (_gameType == GameType::arenaMode && !entry->selectableForArena) ||
                      (_gameType == GameType::highwayMode && !entry->selectableForHighway);
        if (barred) {
            SetActive(cantSelectThisVehicle, true);
            SetActive(selectButton, false);
        }
        SetActive(buyThisVehicle, false);
        return;
    }

    // Not owned from here on: the purchase is offered first, then withdrawn below for the first
    // vehicle and for one that is not sold.
    SetActive(buyThisVehicle, true);
    SetActive(selectButton, false);
    SetActive(cantSelectThisVehicle, false);
    if (eng::Text* t = truckcoinsText.get(); t && vehicleIndex < int(truckcoins.size()))
        t->text = std::to_string(truckcoins[std::size_t(vehicleIndex)]);
    if (vehicleIndex == 0) {
        // The first vehicle can always be driven.
        SetActive(buyThisVehicle, false);
        SetActive(selectButton, true);
    } else if (!VehicleForSale(vehicleIndex)) {
        // Not sold: say so instead of offering a purchase that could never be kept.
        SetActive(buyThisVehicle, false);
        SetActive(cantBuyThisVehicle, true);
    }
}

void KDX_MenuHandlerMainMenu::BuyVehicle() {
    // The price list is separate from the catalogue and may be shorter, so the index is checked
    // before it is used below.
    if (vehicleIndex < 0 || vehicleIndex >= int(truckcoins.size())) {
        eng::Log::error("BuyVehicle: no price for vehicle " + std::to_string(vehicleIndex));
        return;
    }
    // A vehicle the catalogue does not sell can never count as owned: taking coins for it would
    // take them for nothing, again on every press.
    if (!VehicleForSale(vehicleIndex)) {
        eng::Log::info("BuyVehicle: vehicle " + std::to_string(vehicleIndex) + " is not for sale");
        return;
    }
    // Owned already: nothing to buy (Buy is hidden then, this guards other callers).
    if (VehicleOwned(vehicleIndex)) return;

    int price = truckcoins[std::size_t(vehicleIndex)];
    int coins = playerCoins();
    if (coins < price) {
        float shortfall = CatalogueEntry(vehicleIndex)->price - float(coins);
        if (KDX_Error* error = KDX_Error::Instance())
            error->ShowError(NotEnoughCoinsText(shortfall), KDX_Error::ErrorType::NotEnoughCoins);
        return;
    }
    // The coins go before the key is written, so a refused spend unlocks nothing. SpawnCar then
    // redraws the buttons for the new owner.
    if (!CoinWallet::Spend(price, CoinReason::Purchase)) return;
    Prefs::setInt(keys::IndexedKey(keys::kOwnedCarIndex, vehicleIndex), 1);
    SpawnCar();
}

void KDX_MenuHandlerMainMenu::Career_mode() {
    // Career and free play share this key, 1 here and 0 in FreeModes_selection, so the later call
    // wins.
    Prefs::setInt(keys::kModeSelection, 1);
}
void KDX_MenuHandlerMainMenu::FreeModes_selection() {
    Prefs::setInt(keys::kModeSelection, 0);
}
void KDX_MenuHandlerMainMenu::Freemodes_no(int map) {
    Prefs::setInt(keys::kFreeModes, map);
}
void KDX_MenuHandlerMainMenu::selectedlevel(int level) {
    Prefs::setInt(keys::kLevelIndex, level);
}
void KDX_MenuHandlerMainMenu::SelectScene(const std::string& sceneName) {
    Prefs::setString(keys::kSceneIndex, sceneName);
}

void KDX_MenuHandlerMainMenu::SelectMode(int mode) {
    Prefs::setInt(keys::kModeIndex, mode);
    // Only 0 to 2 are converted; another number leaves _gameType, and with it SpawnCar's mode
    // checks, unchanged.
    if (mode >= 0 && mode <= 2) _gameType = GameType(mode);
}

void KDX_MenuHandlerMainMenu::StartScene() {
    std::string scene = Prefs::getString(keys::kSceneIndex);
    if (MyAdsFunctions* ads = MyAdsFunctions::OfLiveFacade()) {
        // Analytics never stops the game, but a failure is logged as at any callback boundary.
        eng::Engine::GuardCall(*this, "StartScene",
                               [&] { ads->ModeSelectionAnalytics(Prefs::getInt(keys::kModeSelection)); });
    }
    eng::SceneManager::LoadScene(scene);
}

void KDX_MenuHandlerMainMenu::ShowBigBannerLoading() {
    if (MyAdsFunctions* ads = MyAdsFunctions::OfLiveFacade()) ads->ShowNativeBannerAd();
}

void KDX_MenuHandlerMainMenu::EarnVirtualItem(bool successful) {
    // An unsuccessful video pays nothing; the wallet's change event updates the label while the
    // menu is enabled.
    if (successful) CoinWallet::Earn(kRewardedCoins, CoinReason::RewardedVideo);
}

void KDX_MenuHandlerMainMenu::WatchVideoForCoins() {
    MyAdsFunctions* ads = MyAdsFunctions::OfLiveFacade();
    if (!ads) return;  // no ads layer, no video, no coins
    // The answer comes through a callback that may outlast the menu, so it resolves a Ref and does
    // nothing once the menu is gone.
    eng::Ref<KDX_MenuHandlerMainMenu> self = this;
    ads->ShowRewardedAdFor(*this, [self](MyAdsFunctions::RewardOutcome outcome) {
        if (KDX_MenuHandlerMainMenu* menu = self.get()) {
            menu->EarnVirtualItem(outcome == MyAdsFunctions::RewardOutcome::Given);
            menu->UpdateCoinsText();
        }
    });
}

void KDX_MenuHandlerMainMenu::OpenPlaySetup() {
    // ShowroomMenu is a toggle, so calling it with the garage closed would open it.
    if (showroomMenuOn) ShowroomMenu();
    EnableMenu(selectVehicleMenu.get());
}

void KDX_MenuHandlerMainMenu::ChooseCareer() {
    Career_mode();
    SetActive(levels, true);
    SetActive(FreeModes, false);
}

void KDX_MenuHandlerMainMenu::ChooseFreeRoam() {
    FreeModes_selection();
    SetActive(FreeModes, true);
    SetActive(levels, false);
}

void KDX_MenuHandlerMainMenu::Play() {
    // The loading panel and its banner are requested before the scene change begins.
    EnableMenu(loadingMenu.get());
    ShowBigBannerLoading();
    StartScene();
}

void KDX_MenuHandlerMainMenu::GetCoinsFromError() {
    // The error panel is not among those EnableMenu closes, so it is closed separately.
    if (KDX_Error* error = KDX_Error::Instance()) error->Close();
    EnableMenu(getCoinsMenu.get());
}

bool KDX_MenuHandlerMainMenu::ArenaUnlocked() {
    return KDX_LevelHandler::ModeOwned(kArenaMode);
}

void KDX_MenuHandlerMainMenu::WatchVideoToUnlockArena() {
    // Asked first, so nobody watches a video for a mode they already own.
    if (ArenaUnlocked()) return;
    MyAdsFunctions* ads = MyAdsFunctions::OfLiveFacade();
    if (!ads) return;  // no ads layer, no video: the arena stays locked
    eng::Ref<KDX_MenuHandlerMainMenu> self = this;
    ads->ShowRewardedAdFor(*this, [self](MyAdsFunctions::RewardOutcome outcome) {
        if (KDX_MenuHandlerMainMenu* menu = self.get())
            menu->UnlockArena(outcome == MyAdsFunctions::RewardOutcome::Given);
    });
}

void KDX_MenuHandlerMainMenu::UnlockArena(bool successful) {
    if (!successful) return;
    // The mode selector keeps the lock; through it the arena's button comes alive at once.
    KDX_LevelHandler* selector = nullptr;
    // Purchase stores the key and also refreshes the mode buttons. Without a selector the key is
    // written directly, and ModeOwned finds it when next asked.
    if (eng::GameObject* modes = Modes_Selection.get()) selector = modes->GetComponent<KDX_LevelHandler>();
    if (selector)
        selector->Purchase(kArenaMode);
    else
        Prefs::setInt(keys::IndexedKey(keys::kOwnedModeIndex, kArenaMode), 1);
    // Saved explicitly here so the earned unlock does not wait for a later save.
    Prefs::save();
    SetActive(arenaUnlockOffer, false);
    eng::Log::info("Arena mode unlocked");
}

void KDX_MenuHandlerMainMenu::Checkunlocklevels() {
    int unlocked = Prefs::getInt(keys::kUnlockLevels);
    // The stored number is the index of the last open level, not a count: 3 enables buttons 0 to
    // 3. With 10 buttons a stored 12 is capped to 9, and an empty list gives -1, so the loop does
    // not run.
    int last = std::min(unlocked, int(levelbuttons.size()) - 1);
    for (int i = 0; i <= last; ++i)
        if (eng::Button* b = levelbuttons[std::size_t(i)].get()) b->interactable = true;
}

void KDX_MenuHandlerMainMenu::MoreGames() {
    std::string page = StoreSetting("developerPage");
    // An empty page, as after a failed read that was already logged, opens nothing.
    if (!page.empty()) eng::Application::OpenURL(page);
}

void KDX_MenuHandlerMainMenu::RateUs() {
    std::string id = StoreSetting("applicationIdentifier");
    if (!id.empty()) eng::Application::OpenURL(kRateLinkPrefix + id);
}

// Only asks for confirmation: Yes does the quitting and No puts the panel away.
void KDX_MenuHandlerMainMenu::Exit() {
    SetActive(GameExitpanel, true);
}
void KDX_MenuHandlerMainMenu::Yes() {
    eng::Application::Quit();
}
void KDX_MenuHandlerMainMenu::No() {
    SetActive(GameExitpanel, false);
}
