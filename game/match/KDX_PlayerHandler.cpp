/*
 * Applies the rules of a run to the player's vehicle: energy, bonuses, pickups and crashes. While
 * the match is started, Update measures the speed first, since the energy drain and both speed
 * bonuses depend on it, then applies the rules of the game type. Trigger and collision callbacks
 * lead to OnPickup and OnHit, which can end the match through KDX_GameplayHandler. Points gather
 * in totalCoins, and OnDisable pays the part not yet credited into the wallet.
 */
#include "game/match/KDX_PlayerHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Prefs.h"
#include "engine/vehicle/VehicleSound.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_Viewport.h"
#include "game/match/MatchVehicle.h"
#include "game/shell/CoinWallet.h"
#include "game/shell/KDX_Properties.h"
#include "game/shell/PrefKeys.h"
#include "game/util/Saturating.h"

namespace {
using GameType = KDX_GameplayHandler::GameType;
using GameOverState = KDX_GameplayHandler::GameOverState;

constexpr float kDefaultOverSpeed = 60;  // km/h, when the shared properties are missing

float OverSpeedThreshold() {
    const KDX_Properties* props = KDX_Properties::Instance();
    return props ? props->minimumSpeedForOverSpeed : kDefaultOverSpeed;
}

void ShowPoints(int points) {
    if (KDX_Viewport* viewport = KDX_Viewport::Instance()) viewport->ShowPoints(points);
}
}  // namespace

int KDX_PlayerHandler::NearMissPoints(int combo) {
    // The combo factor never drops below 1, so the first misses of a chain pay the base points; it
    // then grows with the combo up to kMaxComboFactor. The cast drops any fraction.
    return int(float(kNearMissPoints) * std::clamp(float(combo) / kComboDivisor, 1.0f, kMaxComboFactor));
}

void KDX_PlayerHandler::Awake() {
    rigid = GetComponent<eng::Rigidbody>();
}

void KDX_PlayerHandler::OnEnable() {
    PlaceOnGround();
}

// A freshly placed vehicle is set down so that its first wheel stands on what lies below it.
void KDX_PlayerHandler::PlaceOnGround() {
    std::optional<match::Wheel> wheel = match::FirstWheel(gameObject());
    if (!wheel) return;
    // Height between the vehicle's origin and its first wheel, which turns a wheel height into an
    // origin height below.
    float gap = std::abs(transform().position().y - wheel->position.y);
    std::optional<match::RayHit> hit =
        match::RaycastSolid(gameObject(), wheel->position, {0, -1, 0}, kGroundProbe);
    if (!hit) return;
    glm::vec3 p = transform().position();
    // With ground at 2, a gap of 0.5, a radius of 0.4 and a suspension distance of 0.2, the origin
    // goes to 2 + 0.5 + 0.4 + 0.1 = 3. If the probe finds nothing, the vehicle stays where it was.
    p.y = hit->point.y + gap + wheel->radius + wheel->suspensionDistance * 0.5f;
    transform().setPosition(p);
}

void KDX_PlayerHandler::Update() {
    KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    if (!match || !match->gameStarted) return;
    highwayRun_ = match->_gameType == GameType::highwayMode;
    speed = rigid ? glm::length(rigid->velocity()) * kMsToKmh : 0.0f;
    const float dt = eng::Time::deltaTime();
    switch (match->_gameType) {
        case GameType::highwayMode:
            DrainEnergy(dt);
            // DrainEnergy may just have ended the match; without this second test the same frame
            // could still score.
            if (!match->gameStarted) return;
            NearMissCheck();
            OverSpeedBonus(dt);
            comboTime += dt;
            // ScoreNearMiss sets comboTime back to 0, so the chain breaks only after kComboWindow
            // seconds without another near miss.
            if (comboTime >= kComboWindow) combo = 0;
            break;
        case GameType::freeRoamMode:
            DrainEnergy(dt);
            if (!match->gameStarted) return;
            OverSpeedBonus(dt);
            break;
        case GameType::arenaMode:
            break;
    }
}

void KDX_PlayerHandler::DrainEnergy(float dt) {
    // The drain grows with speed up to kFullDrainSpeed and stays level above it; a vehicle
    // standing still uses nothing.
    totalEnergy -= dt * energyConsumption * std::clamp(speed / kFullDrainSpeed, 0.0f, 1.0f);
    if (totalEnergy < 0) {
        // The pending bonus is added before GameOver, so totalCoins is complete when the match
        // ends.
        PayOutBonus();
        StopVehicle();
        if (KDX_GameplayHandler* match = KDX_GameplayHandler::Instance())
            match->GameOver(GameOverState::OutOfBattery);
    }
    totalEnergy = std::clamp(totalEnergy, 0.0f, kFullEnergy);
}

// The bonus builds up while the speed is at or above the threshold and is paid in one sum on the
// first frame below it. Fractions round up: 2.1 gathered coins pay 3.
void KDX_PlayerHandler::OverSpeedBonus(float dt) {
    if (speed >= OverSpeedThreshold()) {
        overSpeedCoinsFloat += kOverSpeedCoinsPerSecond * dt;
        // The limit is applied in double, which holds the largest int exactly, so the conversion
        // cannot overflow.
        overSpeedCoins =
            int(std::min<double>(std::ceil(overSpeedCoinsFloat), std::numeric_limits<int>::max()));
    } else if (overSpeedCoins != 0) {
        int bonus = overSpeedCoins;
        totalCoins = util::SaturatingAdd(totalCoins, bonus);
        overSpeedCoins = 0;
        overSpeedCoinsFloat = 0;
        ShowPoints(bonus);
    }
}

void KDX_PlayerHandler::NearMissCheck() {
    CheckSide(true, currentTrafficCarNameLeft);
    CheckSide(false, currentTrafficCarNameRight);
}

// A near miss scores when the car leaves the side ray, not when it enters. While the ray hits a
// traffic car its name is kept; the first frame with no hit scores it if the speed is above the
// threshold, then forgets it either way, so one pass pays at most once. A hit on something else
// returns early and keeps the name for later.
void KDX_PlayerHandler::CheckSide(bool left, std::optional<std::string>& remembered) {
    glm::vec3 dir = transform().right() * (left ? -1.0f : 1.0f);
    std::optional<match::RayHit> hit =
        match::RaycastSolid(gameObject(), match::CenterOfMass(gameObject()), dir, kNearMissReach);
    if (hit && hit->object) {
        const KDX_Properties* props = KDX_Properties::Instance();
        // Without the shared properties the layer is -1, and the test below then remembers no car.
        int trafficLayer = props ? eng::LayerMask::NameToLayer(props->trafficCarsLayer) : -1;
        if (trafficLayer >= 0 && hit->object->layer() == trafficLayer) remembered = hit->object->name();
        return;
    }
    if (remembered && speed > OverSpeedThreshold()) ScoreNearMiss();
    remembered.reset();
}

void KDX_PlayerHandler::ScoreNearMiss() {
    comboTime = 0;
    ++nearMisses;
    // Raised before the points are worked out, so the first miss of a chain is paid as combo 1.
    ++combo;
    if (combo >= maxCombo) maxCombo = combo;
    if (const KDX_Properties* props = KDX_Properties::Instance())
        PlayOnce(props->nearMissAudioClip, kNearMissVolume);
    int points = NearMissPoints(combo);
    ShowPoints(points);
    totalCoins = util::SaturatingAdd(totalCoins, points);
}

void KDX_PlayerHandler::OnTriggerEnter(eng::Collider& other) {
    OnPickup(other.gameObject());
}

void KDX_PlayerHandler::OnCollisionEnter(const eng::Collision& collision) {
    if (collision.gameObject) OnHit(*collision.gameObject, glm::length(collision.relativeVelocity));
}

void KDX_PlayerHandler::OnPickup(eng::GameObject& other) {
    KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    // Without a match handler pickups still work; only a match that is not running blocks them.
    // OnHit differs and needs a running highway match.
    if (match && !match->gameStarted) return;
    const std::string& tag = other.tag();
    if (tag == "TwentyFiveCoins") {
        Collect(other, 25);
    } else if (tag == "FiftyCoins") {
        Collect(other, 50);
    } else if (tag == "HundredCoins") {
        Collect(other, 100);
    } else if (tag == "FiveHundredCoins") {
        Collect(other, 500);
    } else if (tag == "Battery") {
        totalEnergy += kBatteryEnergy;  // capped by the next frame's drain
        other.SetActive(false);
        if (const KDX_Properties* props = KDX_Properties::Instance())
            PlayOnce(props->energyBuzz, kBatteryVolume);
    } else if (tag == "DeadZone") {
        gameObject().BroadcastMessage("DisableController");
        if (match)
            match->GameOver(GameOverState::GameOver, match->_gameType == GameType::arenaMode
                                                         ? "You fell off the platform"
                                                         : "You left the road");
    } else if (tag == "MagicBox") {
        // Pays the points before GameOver, so they are part of the total when the run ends.
        Collect(other, kMagicBoxPoints);
        gameObject().BroadcastMessage("DisableController");
        if (match) match->GameOver(GameOverState::Win);
    }
}

void KDX_PlayerHandler::OnHit(eng::GameObject& other, float relativeSpeed) {
    KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    if (!match || !match->gameStarted || match->_gameType != GameType::highwayMode) return;
    // Lighter touches below kCrashSpeed are ignored; only a hard enough hit on a traffic car ends
    // the run.
    if (relativeSpeed < kCrashSpeed) return;
    if (other.layer() != eng::LayerMask::NameToLayer("TrafficCar")) return;
    totalCoins = util::SaturatingAdd(totalCoins, overSpeedCoins);
    overSpeedCoins = 0;
    overSpeedCoinsFloat = 0;
    StopVehicle();
    match->GameOver(GameOverState::GameOver, "You hit a car");
}

void KDX_PlayerHandler::Collect(eng::GameObject& pickup, int points) {
    totalCoins = util::SaturatingAdd(totalCoins, points);
    ShowPoints(points);
    // Switched off so that the same pickup cannot be collected twice.
    pickup.SetActive(false);
    if (const KDX_Properties* props = KDX_Properties::Instance()) PlayOnce(props->earnedCoin, kCoinVolume);
}

void KDX_PlayerHandler::PayOutBonus() {
    totalCoins = util::SaturatingAdd(totalCoins, overSpeedCoins);
    overSpeedCoins = 0;
    overSpeedCoinsFloat = 0;
}

void KDX_PlayerHandler::StopVehicle() {
    gameObject().BroadcastMessage("DisableController");
    gameObject().BroadcastMessage("DisableEngine");
}

// A temporary source on the vehicle, named after the clip, gone when the clip ends.
void KDX_PlayerHandler::PlayOnce(const eng::AudioClipRef& clip, float volume) {
    eng::VehicleSound::PlayOneShot(gameObject(), clip, volume);
}

// Points become coins when the vehicle leaves play. A vehicle can be disabled and enabled again
// (a continue, a level script), so only what was earned since the last payment is paid: every
// point becomes a coin exactly once.
void KDX_PlayerHandler::OnDisable() {
    // With 120 points at the first disable, 120 are paid. If a continue then brings the total to
    // 200, the next disable pays only 80.
    int unpaid = totalCoins - creditedCoins_;
    if (unpaid <= 0) return;
    // A highway run's points go through the wallet's own door for them (the match may already
    // be gone when the scene is left, so its type is the one seen while it ran).
    if (highwayRun_)
        CoinWallet::EarnHighwayPoints(unpaid);
    else
        CoinWallet::Earn(unpaid, CoinReason::MatchPoints);
    creditedCoins_ = totalCoins;
}
