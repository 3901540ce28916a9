#pragma once
// The arena match: AI cars copied from the scene's templates onto shuffled spawn positions, idle
// while the intro camera shows the arena and counts down (the player may skip it), then set on
// the player with the chase camera behind the player's truck. Each AI car put out of the match
// counts once (ArenaOpponent decides when); when all are out, a short win sequence plays on the
// platform, the win is paid once and the win panel comes up.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class Camera;
class Text;
}  // namespace eng
class KDX_VehicleCamera;
class ArenaOpponent;

class KDX_ArenaHandler : public eng::Component {
public:
    static constexpr int kDefaultCountDown = 5;  // s of intro
    static constexpr float kWinSequence = 3.5f;  // s of the platform and camera show
    static constexpr int kWinReward = 500;       // coins for clearing the arena
    static constexpr const char* kPlatformFlag = "PlatformEngaged";
    static constexpr const char* kWinFlag = "Win";

    eng::Ref<eng::GameObject> playerVehicle;  // set by the match controller when it spawns the player
    // Placed, inactive AI car templates; one car is copied from each.
    std::vector<eng::Ref<eng::GameObject>> aiCars;
    std::vector<eng::Ref<eng::Transform>> aiSpawnPositions;  // shuffled before use
    eng::Ref<eng::Camera> introCamera;          // the intro and win shots; its rig's animator has "Win"
    eng::Ref<KDX_VehicleCamera> vehicleCamera;  // found at creation
    eng::Ref<eng::GameObject> gameplayCanvas;
    eng::Ref<eng::GameObject> platform;  // its animator has "PlatformEngaged"
    eng::Ref<eng::GameObject> skipUIButton;
    int countDownTimer = kDefaultCountDown;            // s
    std::vector<eng::Ref<eng::GameObject>> allAiCars;  // the spawned cars, in spawn order
    int diedAICars = 0;                                // AI cars out of the match
    bool gameOver = false;                             // the win sequence has started
    // The HUD: "Remaining: N" while the cars chase, and the seconds left of the intro.
    eng::Ref<eng::Text> remainingText;
    eng::Ref<eng::Text> countDownText;
    // The HUD's driving controls (pedals, steering, horn, camera view), hidden through the win
    // show: the truck stands frozen and the show has its own camera, so they would do nothing.
    // The counter and pause stay.
    std::vector<eng::Ref<eng::GameObject>> drivingControls;

    static KDX_ArenaHandler* Instance();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SpawnAI();
    void SkipIntro();
    // An AI car is out of the match; each car is counted once, whatever is called after.
    void AICarOut(ArenaOpponent& car);
    // After a continue: a player who fell off or lies on the roof is put back on the platform.
    void PutPlayerBack();

    bool introOver() const { return introOver_; }
    bool won() const { return won_; }
    int remaining() const;
    // The caption of the HUD's counter.
    static std::string RemainingCaption(int remaining);

private:
    eng::Routine CountDown();
    eng::Routine WinRoutine();
    void EndIntro(bool skipped);
    void PayAndShowWin();
    void SetPlayerFrozen(bool frozen);
    void ShowDrivingControls(bool show);

    bool introOver_ = false;
    bool won_ = false;
    double introEndsAt_ = 0;  // game time
    std::vector<eng::Ref<ArenaOpponent>> counted_;
};
