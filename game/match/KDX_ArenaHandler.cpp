#include "game/match/KDX_ArenaHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/AIWaypointsContainer.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Overturn.h"
#include "game/match/ArenaOpponent.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_MenuHandlerGameplay.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/match/KDX_VehicleCamera.h"
#include "game/match/SceneInstance.h"
#include "game/shell/CoinWallet.h"

namespace {

void SetActive(eng::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

eng::GameObject* ObjectOf(const eng::Ref<eng::Camera>& cam) {
    eng::Camera* c = cam.get();
    return c ? &c->gameObject() : nullptr;
}

eng::GameObject* ObjectOf(const eng::Ref<KDX_VehicleCamera>& cam) {
    KDX_VehicleCamera* c = cam.get();
    return c ? &c->gameObject() : nullptr;
}

// The animator of an object, or of the rig it hangs from (a camera swung round on a pivot).
eng::Animator* AnimatorOf(eng::GameObject* go) {
    return go ? go->GetComponentInParent<eng::Animator>() : nullptr;
}

}  // namespace

KDX_ArenaHandler* KDX_ArenaHandler::Instance() {
    return match::SceneInstance<KDX_ArenaHandler>();
}

void KDX_ArenaHandler::Awake() {
    vehicleCamera = eng::FindObjectOfType<KDX_VehicleCamera>(true);
    SetActive(ObjectOf(vehicleCamera), false);
    SetActive(ObjectOf(introCamera), true);
}

void KDX_ArenaHandler::Start() {
    SpawnAI();
    StartCoroutine(CountDown());
}

int KDX_ArenaHandler::remaining() const {
    return std::max(0, int(allAiCars.size()) - diedAICars);
}

std::string KDX_ArenaHandler::RemainingCaption(int remaining) {
    return "Remaining: " + std::to_string(remaining);
}

void KDX_ArenaHandler::Update() {
    if (eng::Text* t = remainingText.get()) t->text = RemainingCaption(remaining());
    if (eng::Text* t = countDownText.get()) {
        const double left = introEndsAt_ - eng::Time::time();
        t->gameObject().SetActive(!introOver_ && left > 0);
        if (!introOver_ && left > 0) t->text = std::to_string(int(std::ceil(left)));
    }
    if (gameOver || diedAICars != int(aiCars.size())) return;
    // A player who is out (fell off, game over) has not won: the win waits for a continue.
    const KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    if (match && !match->gameStarted) return;
    gameOver = true;
    StartCoroutine(WinRoutine());
}

// Every opponent out is the win; the show after it only presents it. A player who leaves during
// the show (the game closed, or Restart or Main menu from the pause menu) has won all the same and
// is paid as the show's end would have paid.
void KDX_ArenaHandler::OnDestroy() {
    if (!gameOver || won_) return;
    won_ = true;
    CoinWallet::Earn(kWinReward, CoinReason::ArenaWin);
    eng::Log::info("Arena won (left during the win show)");
}

void KDX_ArenaHandler::SpawnAI() {
    // Fisher-Yates: every order of the positions equally likely.
    const int n = int(aiSpawnPositions.size());
    for (int i = 0; i < n; ++i)
        std::swap(aiSpawnPositions[std::size_t(i)], aiSpawnPositions[std::size_t(eng::Random::range(i, n))]);

    if (aiSpawnPositions.size() < aiCars.size())
        eng::Log::error("SpawnAI: " + std::to_string(aiCars.size()) + " AI cars but only " +
                        std::to_string(aiSpawnPositions.size()) + " spawn positions");
    const KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    const bool night = match && match->_dayType == KDX_GameplayHandler::DayType::night;
    for (std::size_t k = 0; k < aiCars.size() && k < aiSpawnPositions.size(); ++k) {
        const eng::GameObject* original = aiCars[k].get();
        const eng::Transform* at = aiSpawnPositions[k].get();
        if (!original || !original->prefab() || !at) {
            eng::Log::error("SpawnAI: AI car " + std::to_string(k) + " has no template or no spawn position");
            continue;
        }
        eng::GameObject& car = eng::Instantiate(*original, at->position(), at->rotation());
        car.SetActive(true);
        car.setName(original->name() + ":" + std::to_string(k));
        if (auto* kit = car.GetComponent<eng::CarController>()) kit->canControl = false;
        if (!car.GetComponent<ArenaOpponent>()) car.AddComponent<ArenaOpponent>();
        if (night) car.BroadcastMessage("EnableLights");
        allAiCars.emplace_back(&car);
    }

    eng::GameObject* player = playerVehicle.get();
    if (!player) {
        eng::Log::error("SpawnAI: no player vehicle to chase");
        return;
    }
    if (auto* waypoints = eng::FindObjectOfType<eng::AIWaypointsContainer>())
        waypoints->SetTarget(&player->transform());
    // The player waits through the intro as the AI cars do; the intro's end hands it the truck.
    if (!introOver_) player->BroadcastMessage("DisableController");
}

eng::Routine KDX_ArenaHandler::CountDown() {
    introEndsAt_ = eng::Time::time() + double(countDownTimer);
    co_await eng::EndOfFrame{};
    SetActive(gameplayCanvas.get(), false);
    co_await eng::WaitForSeconds{float(countDownTimer)};
    EndIntro(false);
}

void KDX_ArenaHandler::SkipIntro() {
    EndIntro(true);
}

// Runs once: the countdown that runs on after a skip finds the intro over and changes nothing
// (in particular it does not give back control of a car that is out, or of a player whose match
// has ended in the meantime).
void KDX_ArenaHandler::EndIntro(bool skipped) {
    if (introOver_) return;
    introOver_ = true;
    SetActive(ObjectOf(introCamera), false);
    SetActive(ObjectOf(vehicleCamera), true);
    for (const auto& ref : allAiCars) {
        eng::GameObject* car = ref.get();
        if (!car) continue;
        const auto* rules = car->GetComponent<ArenaOpponent>();
        if (rules && rules->out != ArenaOpponent::Out::No) continue;
        if (auto* kit = car->GetComponent<eng::CarController>()) kit->canControl = true;
    }
    eng::GameObject* player = playerVehicle.get();
    if (player) player->BroadcastMessage("EnableController", {}, eng::SendMessageOptions::RequireReceiver);
    if (KDX_VehicleCamera* cam = vehicleCamera.get()) {
        if (skipped) cam->setEnabled(true);
        cam->SetPlayerCar(player);
    }
    SetActive(ObjectOf(introCamera), false);
    SetActive(gameplayCanvas.get(), true);
    SetActive(skipUIButton.get(), false);
    eng::Log::info(skipped ? "Arena: intro skipped" : "Arena: intro over");
}

void KDX_ArenaHandler::AICarOut(ArenaOpponent& car) {
    for (const auto& c : counted_)
        if (c.get() == &car) return;
    counted_.emplace_back(&car);
    ++diedAICars;
    eng::Log::info("Arena: " + std::to_string(remaining()) + " AI cars remaining");
}

void KDX_ArenaHandler::ShowDrivingControls(bool show) {
    for (const auto& control : drivingControls) SetActive(control.get(), show);
}

void KDX_ArenaHandler::SetPlayerFrozen(bool frozen) {
    eng::GameObject* player = playerVehicle.get();
    if (auto* body = player ? player->GetComponent<eng::Rigidbody>() : nullptr) body->isKinematic = frozen;
}

eng::Routine KDX_ArenaHandler::WinRoutine() {
    eng::Log::info("Arena: all AI cars are out");
    SetPlayerFrozen(true);
    ShowDrivingControls(false);
    if (eng::Animator* a = AnimatorOf(platform.get())) a->SetBool(kPlatformFlag, true);
    SetActive(ObjectOf(vehicleCamera), false);
    SetActive(ObjectOf(introCamera), true);
    if (eng::Animator* a = AnimatorOf(ObjectOf(introCamera))) a->SetBool(kWinFlag, true);
    co_await eng::WaitForSeconds{kWinSequence};
    SetPlayerFrozen(false);
    ShowDrivingControls(true);
    SetActive(ObjectOf(introCamera), false);
    SetActive(ObjectOf(vehicleCamera), true);
    PayAndShowWin();
    setEnabled(false);
}

// The match ends in a win: the reward is paid once, the truck stops and the win panel shows.
void KDX_ArenaHandler::PayAndShowWin() {
    if (won_) return;
    won_ = true;
    CoinWallet::Earn(kWinReward, CoinReason::ArenaWin);
    if (eng::GameObject* player = playerVehicle.get()) player->BroadcastMessage("DisableController");
    KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    if (match) match->gameStarted = false;
    if (KDX_MenuHandlerGameplay* menu = KDX_MenuHandlerGameplay::Instance()) {
        SetActive(menu->gameplayCanvas.get(), false);
        SetActive(menu->gameoverCanvas.get(), false);
        SetActive(menu->gamewinCanvas.get(), true);
    }
    eng::Log::info("Arena won");
}

void KDX_ArenaHandler::PutPlayerBack() {
    eng::GameObject* player = playerVehicle.get();
    KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    if (!player || !match) return;
    const int at = match->position;
    if (at < 0 || at >= int(match->spawnPoint.size()) || !match->spawnPoint[std::size_t(at)]) return;
    const eng::Transform& spawn = *match->spawnPoint[std::size_t(at)];
    const bool fell = player->transform().position().y < spawn.position().y - ArenaOpponent::kFallDepth;
    if (!fell && !eng::OverturnWatch::Overturned(player->transform())) return;
    player->transform().SetPositionAndRotation(spawn.position(), spawn.rotation());
    if (auto* body = player->GetComponent<eng::Rigidbody>()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
    eng::Log::info("Arena: the player is back on the platform");
}
