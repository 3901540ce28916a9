#pragma once
// The spine of one match: sets the game speed and the lens flares for the scene, creates the
// chosen vehicle at its spawn point, does the set-up the scene's game type needs, counts the
// play, and ends the match on request (game over, win, continue after a game over).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

class KDX_PlayerHandler;
class KDX_VehicleCamera;
class KDX_MenuHandlerGameplay;

class KDX_GameplayHandler : public eng::Component {
public:
    // Stored in scene data: keep the numbers.
    enum class GameType { freeRoamMode = 0, highwayMode = 1, arenaMode = 2 };
    enum class DayType { day = 0, night = 1 };
    enum class GameOverState { OutOfBattery = 0, GameOver = 1, Win = 2 };

    // Free-roam maps by "freemodes": offroad, forest, desert.
    static constexpr int kFreeRoamSpawnPoints[] = {1, 5, 9};
    // The last career level whose win unlocks another.
    static constexpr int kLastUnlockingLevel = 13;
    static constexpr float kFullEnergy = 100;
    static constexpr float kInitialVideoAdCooldown = 60;  // s
    // Highway set-up.
    static constexpr float kHighwayLaunchAcceleration = 100;    // along the vehicle's forward axis
    static constexpr float kHighwaySteerAngleAtHighSpeed = 15;  // degrees
    static constexpr float kHighwayCameraDistance = 6.5f;       // m
    static constexpr float kHighwayCameraHeight = 7.5f;         // m

    eng::Ref<KDX_PlayerHandler> playerHandler;
    GameType _gameType = GameType::freeRoamMode;
    DayType _dayType = DayType::day;
    std::vector<eng::Ref<eng::Transform>> spawnPoint;
    int position = 0;  // spawn index, from the stored level index
    eng::Ref<KDX_VehicleCamera> vehicleCamera;
    bool gameStarted = false;                                // true while the player may drive and score
    float cooldownTimeForVideoAd = kInitialVideoAdCooldown;  // s since the last continue
    eng::Ref<KDX_MenuHandlerGameplay> kdxmenuhandler;

    KDX_GameplayHandler();
    // The scene's handler, or null; a miss is remembered until a scene loads or a handler is
    // built or switched on.
    static KDX_GameplayHandler* Instance();
    // Raised with the spawned vehicle's rules component (null for a vehicle without one).
    static eng::Event<KDX_PlayerHandler*>& OnPlayerSpawned();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    void SpawnPlayer(int carIndex);
    // Ends the run and says why on the game-over panel; without a reason, the state's own.
    void GameOver(GameOverState state, const std::string& reason = {});
    void GameWinDialouge();
    void ContinueToGame();

    // The spawned vehicle (empty before SpawnPlayer or once it is gone).
    eng::GameObject* playerVehicle() const { return playerVehicle_.get(); }

private:
    void ApplyLensFlareSetting();
    eng::Ref<eng::GameObject> playerVehicle_;
};
