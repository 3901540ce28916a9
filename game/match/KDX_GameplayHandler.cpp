/*
 * Carries a match from scene load to its end. Awake sets the game speed and finds the camera,
 * Start reads the stored level index and spawns the chosen vehicle, and SpawnPlayer hands that
 * vehicle to the parts its game type needs before raising OnPlayerSpawned. The shared switch is
 * gameStarted: SpawnPlayer and ContinueToGame set it, GameOver clears it, and KDX_PlayerHandler
 * stops draining energy and scoring while it is false. Awake has to run before Start, because the
 * highway set-up uses the camera reference found there.
 */
#include "game/match/KDX_GameplayHandler.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/services/Prefs.h"
#include "game/match/KDX_ArenaHandler.h"
#include "game/match/KDX_CoinsPooling.h"
#include "game/match/KDX_GameOverPanel.h"
#include "game/match/KDX_MenuHandlerGameplay.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/match/KDX_RoadPooling.h"
#include "game/match/KDX_TrafficPooling.h"
#include "game/match/KDX_VehicleCamera.h"
#include "game/match/MatchVehicle.h"
#include "game/shell/KDX_PlayerVehicles.h"
#include "game/shell/KDX_Properties.h"
#include "game/shell/PrefKeys.h"

namespace {
// Game speed when the shared properties are missing. KDX_MenuHandlerGameplay.cpp holds the same
// value for leaving pause, so change both together or the speed shifts after the first pause.
constexpr float kDefaultTimeScale = 1.2f;

void AddOne(std::string_view key) {
    eng::Prefs::setInt(key, eng::Prefs::getInt(key) + 1);
}

void SetActive(const eng::Ref<eng::GameObject>& go, bool active) {
    if (eng::GameObject* g = go.get()) g->SetActive(active);
}
}  // namespace

namespace {
// What Instance() knows between calls. Scenes without a match (the menus, the benchmarks, a
// thousand traffic cars asking at start-up) would otherwise scan every object on every call;
// a miss is kept until another scene loads or a handler comes alive.
struct InstanceCache {
    eng::Ref<KDX_GameplayHandler> handler;
    bool missKnown = false;
    int missScene = -1;  // the engine's scene-load count at the miss
};
eng::PerEngine<InstanceCache> instanceCache;
}  // namespace

KDX_GameplayHandler* KDX_GameplayHandler::Instance() {
    InstanceCache& cache = instanceCache.get();
    // A handler already being destroyed counts as gone, so a call made during a scene change
    // searches again instead of returning the dying one.
    if (KDX_GameplayHandler* live = cache.handler.get(); live && !live->gameObject().destroying()) return live;
    eng::Engine& engine = eng::Engine::Current();
    // The remembered miss holds only for the scene-load count it was taken at; one more load makes
    // the counts differ and the search runs again.
    if (cache.missKnown && cache.missScene == engine.scenesLoadedCount()) return nullptr;
    KDX_GameplayHandler* found = engine.FindObjectOfType<KDX_GameplayHandler>();
    cache.handler = found;
    cache.missKnown = !found;
    cache.missScene = engine.scenesLoadedCount();
    return found;
}

// A handler that is built, or whose object is switched on, ends a remembered miss; the one
// built ends it at once, as a scene's other parts may ask before it is woken.
KDX_GameplayHandler::KDX_GameplayHandler() {
    instanceCache.get().missKnown = false;
}

void KDX_GameplayHandler::OnEnable() {
    instanceCache.get().missKnown = false;
}

eng::Event<KDX_PlayerHandler*>& KDX_GameplayHandler::OnPlayerSpawned() {
    static eng::PerEngine<eng::Event<KDX_PlayerHandler*>> event;
    return event.get();
}

void KDX_GameplayHandler::Awake() {
    const KDX_Properties* props = KDX_Properties::Instance();
    eng::Time::setTimeScale(props ? props->timeScale : kDefaultTimeScale);
    vehicleCamera = eng::FindObjectOfType<KDX_VehicleCamera>();
    // Any stored value but 0 leaves the scene's flares as they are; 0 strips them once here.
    if (eng::Prefs::getInt(keys::kLensFlares, keys::kLensFlaresDefault) != 0) return;
    ApplyLensFlareSetting();
}

void KDX_GameplayHandler::ApplyLensFlareSetting() {
    for (eng::Light* light : eng::FindObjectsOfType<eng::Light>(true)) light->flare.reset();
    for (eng::Camera* cam : eng::FindObjectsOfType<eng::Camera>(true))
        if (auto* layer = cam->GetComponent<eng::FlareLayer>()) layer->setEnabled(false);
}

// The spawn index must be stored before SpawnPlayer reads it. The menu handler is looked up only
// after the spawn, so it learns of the vehicle through OnPlayerSpawned and not from this method.
void KDX_GameplayHandler::Start() {
    position = eng::Prefs::getInt(keys::kLevelIndex);
    SpawnPlayer(eng::Prefs::getInt(keys::kSelectedVehicleIndex));
    kdxmenuhandler = eng::FindObjectOfType<KDX_MenuHandlerGameplay>();
}

void KDX_GameplayHandler::Update() {
    // Counts up from kInitialVideoAdCooldown, so before the first continue it reads 60 or more;
    // ContinueToGame restarts it at 0.
    cooldownTimeForVideoAd += eng::Time::deltaTime();
}

// Both the vehicle index and the spawn point are checked before anything is created. A failed
// check logs and returns, so no play is counted, no event is raised and gameStarted is not set.
void KDX_GameplayHandler::SpawnPlayer(int carIndex) {
    const KDX_PlayerVehicles* catalogue = KDX_PlayerVehicles::Instance();
    if (!catalogue || carIndex < 0 || carIndex >= int(catalogue->vehicles.size()) ||
        !catalogue->vehicles[std::size_t(carIndex)].vehicle) {
        eng::Log::error("SpawnPlayer: no vehicle template for index " + std::to_string(carIndex));
        return;
    }
    if (position < 0 || position >= int(spawnPoint.size()) || !spawnPoint[std::size_t(position)]) {
        eng::Log::error("SpawnPlayer: no spawn point " + std::to_string(position));
        return;
    }
    const eng::Transform& at = *spawnPoint[std::size_t(position)];
    eng::GameObject& vehicle =
        eng::Instantiate(catalogue->vehicles[std::size_t(carIndex)].vehicle, at.position(), at.rotation());
    playerVehicle_ = &vehicle;
    vehicle.BroadcastMessage("EnableController");

    // The vehicle already stands at the level's spawn point; mode 0 then moves it to the chosen
    // map's own point. With a stored map of 1, kFreeRoamSpawnPoints gives 5 and the vehicle goes
    // to spawnPoint[5]. A map outside 0 to 2, or a missing point, leaves it where it was created.
    if (eng::Prefs::getInt(keys::kModeSelection) == 0) {
        int map = eng::Prefs::getInt(keys::kFreeModes);
        if (map >= 0 && map < int(std::size(kFreeRoamSpawnPoints))) {
            std::size_t index = std::size_t(kFreeRoamSpawnPoints[map]);
            if (index < spawnPoint.size() && spawnPoint[index]) {
                vehicle.transform().setPosition(spawnPoint[index]->position());
                vehicle.transform().setRotation(spawnPoint[index]->rotation());
            } else {
                eng::Log::error("SpawnPlayer: no spawn point " + std::to_string(index) + " for map " +
                                std::to_string(map));
            }
        }
    }
    if (_dayType == DayType::night) vehicle.BroadcastMessage("EnableLights");
    // May be empty for a vehicle without the component; the event below then passes null, which
    // its listeners have to accept.
    playerHandler = vehicle.GetComponent<KDX_PlayerHandler>();

    // Free roam needs no further set-up, so its counter is the starting value and the other two
    // modes replace it.
    std::string_view counter = keys::kFreeRoamPlays;
    switch (_gameType) {
        case GameType::freeRoamMode:
            break;
        case GameType::arenaMode:
            if (KDX_ArenaHandler* arena = KDX_ArenaHandler::Instance())
                arena->playerVehicle = &vehicle;
            else
                eng::Log::warning("SpawnPlayer: this scene has no arena handler");
            counter = keys::kTotalArenaPlays;
            break;
        case GameType::highwayMode:
            // A missing pool is only logged: the remaining pools, the launch push and the camera
            // are still set up, and the match starts.
            if (KDX_RoadPooling* road = KDX_RoadPooling::Instance())
                road->reference = &vehicle.transform();
            else
                eng::Log::warning("SpawnPlayer: this scene has no road pool");
            if (KDX_TrafficPooling* traffic = KDX_TrafficPooling::Instance())
                traffic->playerVehicle = &vehicle.transform();
            else
                eng::Log::warning("SpawnPlayer: this scene has no traffic pool");
            if (KDX_CoinsPooling* coins = KDX_CoinsPooling::Instance())
                coins->playerVehicle = &vehicle.transform();
            else
                eng::Log::warning("SpawnPlayer: this scene has no coins pool");
            match::LaunchPush(vehicle, kHighwayLaunchAcceleration);
            match::SetHighSpeedSteerAngle(vehicle, kHighwaySteerAngleAtHighSpeed);
            if (KDX_VehicleCamera* cam = vehicleCamera.get()) {
                cam->SetPlayerCar(&vehicle);
                cam->reverseCam = false;
                cam->distance = kHighwayCameraDistance;
                cam->height = kHighwayCameraHeight;
            }
            counter = keys::kTotalHighwayPlays;
            break;
    }
    // Each successful spawn adds one to its mode's counter and one to the total, so a restart that
    // reloads the scene counts as a new play.
    AddOne(counter);
    gameStarted = true;
    AddOne(keys::kTotalPlays);
    // Raised last, so listeners see the vehicle placed, the mode set up and gameStarted already
    // true.
    OnPlayerSpawned().Raise(playerHandler.get());
}

// Clears gameStarted first, which is what the player rules test to stop the rest of their frame.
// The state matters only when no reason is given: OutOfBattery shows the battery text, while
// GameOver and Win both show the general one.
void KDX_GameplayHandler::GameOver(GameOverState state, const std::string& reason) {
    eng::Log::info("Game over called from here");
    gameStarted = false;
    if (KDX_MenuHandlerGameplay* menu = kdxmenuhandler.get()) {
        SetActive(menu->gameoverCanvas, true);
        SetActive(menu->gameplayCanvas, false);
    }
    if (KDX_GameOverPanel* panel = KDX_GameOverPanel::Instance())
        panel->ShowReason(!reason.empty()                        ? reason
                          : state == GameOverState::OutOfBattery ? KDX_GameOverPanel::kBatteryEmpty
                                                                 : KDX_GameOverPanel::kRunOver);
}

void KDX_GameplayHandler::GameWinDialouge() {
    int level = eng::Prefs::getInt(keys::kLevelIndex);
    int unlocked = eng::Prefs::getInt(keys::kUnlockLevels);
    // Only a win on the newest unlocked level opens another. With 4 stored as unlocked, winning
    // level 4 stores 5; replaying level 2 afterwards changes nothing. A win on level 13 can still
    // store 14, but level 14 and above unlock nothing.
    if (level <= kLastUnlockingLevel && unlocked <= level)
        eng::Prefs::setInt(keys::kUnlockLevels, unlocked + 1);
    if (KDX_MenuHandlerGameplay* menu = kdxmenuhandler.get()) {
        SetActive(menu->gamewinCanvas, true);
        SetActive(menu->gameplayCanvas, false);
    }
}

// Undoes what ended the run: the arena vehicle is put back before it gets its controls, energy is
// refilled, and the controller and engine that StopVehicle switched off come back on. Setting
// gameStarted last lets the player rules resume with full energy.
void KDX_GameplayHandler::ContinueToGame() {
    // A truck that fell off the arena's platform, or lies on its roof, goes back on the platform.
    if (_gameType == GameType::arenaMode)
        if (KDX_ArenaHandler* arena = KDX_ArenaHandler::Instance()) arena->PutPlayerBack();
    if (auto* player = eng::FindObjectOfType<KDX_PlayerHandler>()) {
        player->totalEnergy = kFullEnergy;
        player->gameObject().BroadcastMessage("EnableController");
    }
    if (KDX_PlayerHandler* player = playerHandler.get())
        player->gameObject().BroadcastMessage("EnableEngine");
    cooldownTimeForVideoAd = 0;
    gameStarted = true;
}
