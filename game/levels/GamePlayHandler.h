#pragma once
// The offroad scene's level controller, beside the match controller: the light rig per level and
// map, the free-roam coins, the tutorial hints, the vehicle frozen until the engine starts, the
// level's win and fail with their coin reward, ads and analytics, and the rate prompt. The goal,
// fail, checkpoint and coin volumes report to it, and so does the player car when it lies
// overturned.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

namespace eng {
class GameObject;
class Light;
class PostProcessing;
class Rigidbody;
class UIController;
class CarController;
class TankController;
}  // namespace eng

class KDX_GameplayHandler;

class GamePlayHandler : public eng::Component {
public:
    static constexpr const char* kRolledOver = "The truck rolled over";
    static constexpr int kWinCoins = 250;
    static constexpr int kFirstRatedLevel = 3;  // wins from this level on may prompt
    static constexpr int kFirstForestLevel = 5;
    static constexpr int kFirstDesertLevel = 7;
    static constexpr float kBrakeReleaseDelay = 5;   // s of game time after enabling
    static constexpr float kFindPlayerDelay = 0.3f;  // s after the first frame
    static constexpr float kFreezeDelay = 0.2f;      // s after the player is found
    static constexpr float kHighQualitySunIntensity = 0.5f;
    static constexpr const char* kStoreLink = "market://details?id=";

    eng::Ref<KDX_GameplayHandler> KDXGPH;
    eng::Ref<eng::GameObject> levelfail;  // the level-failed panel
    eng::Ref<eng::GameObject> rateus;     // the rate prompt
    eng::Ref<eng::GameObject> Coin_panel;
    eng::Ref<eng::GameObject> coin_offroad, coin_forest, coin_Desert;
    eng::PrefabRef offroadenv;  // the environment, created at start
    eng::Ref<eng::GameObject> hookbutton;
    eng::Ref<eng::GameObject> brakebutton;  // carries the brake pedal's UI controller
    eng::Ref<eng::GameObject> desertlight, directionallight, foresetlight;
    eng::Ref<eng::GameObject> startbutton_direction, hookdirection, geardirection;
    eng::Ref<eng::UIController> rcui;  // the brake pedal; pressed holds the brake
    int coins = 0;
    eng::Ref<eng::Rigidbody> rb;  // the player vehicle's body, found 0.3 s after start
    eng::Ref<eng::GameObject> player;
    eng::Ref<eng::AudioSource> MudSound, gearsound, level_win, level_fail;
    eng::Ref<eng::PostProcessing> postprocessing;
    eng::Ref<eng::Light> directionall;  // the sun

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void LevelWin();
    // Fails the level; `reason` tells the player why ("The cab hit a rock").
    void LevelFail(const std::string& reason = {});
    void rateus_fun();
    void Later();
    void graphics();

private:
    void FindPlayer();
    void WatchOverturn();
    eng::Ref<eng::CarController> watchedCar_;
    eng::Ref<eng::TankController> watchedTank_;
};
