#pragma once
// The player vehicle's rules: speed, a battery that drains with speed, an over-speed bonus, near
// misses with traffic in combos, pickups and zones by tag, the crash that ends a highway match,
// and the points that become coins when the vehicle leaves play.
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Rigidbody;
class GameObject;
}  // namespace eng

class KDX_PlayerHandler : public eng::Component {
public:
    static constexpr float kMsToKmh = 3.6f;
    static constexpr float kFullEnergy = 100;
    static constexpr float kFullDrainSpeed = 60;  // km/h: at and above it the full rate drains
    static constexpr float kOverSpeedCoinsPerSecond = 10;
    static constexpr float kComboWindow = 2;        // s after a near miss that a combo lasts
    static constexpr float kNearMissReach = 1.25f;  // m beside the vehicle
    static constexpr int kNearMissPoints = 100;
    static constexpr float kComboDivisor = 1.5f;
    static constexpr float kMaxComboFactor = 20;
    static constexpr float kCrashSpeed = 10;  // m/s of relative speed
    static constexpr float kBatteryEnergy = 33;
    static constexpr int kMagicBoxPoints = 5000;
    static constexpr float kNearMissVolume = 0.25f;
    static constexpr float kCoinVolume = 0.3f;
    static constexpr float kBatteryVolume = 1;
    static constexpr float kGroundProbe = 10;  // m below the wheel

    eng::Ref<eng::Rigidbody> rigid;
    float speed = 0;                  // km/h
    int totalCoins = 0;               // points earned in this match
    float totalEnergy = kFullEnergy;  // 0..100
    int overSpeedCoins = 0;
    float overSpeedCoinsFloat = 0;
    float energyConsumption = 2;  // per second at full rate; per vehicle
    std::optional<std::string> currentTrafficCarNameLeft;
    std::optional<std::string> currentTrafficCarNameRight;
    int nearMisses = 0;
    int combo = 0;
    int maxCombo = 0;
    float comboTime = 0;  // s since the last near miss

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    // A pickup or zone touched the vehicle (the trigger contact, by the other object's tag).
    void OnPickup(eng::GameObject& other);
    // The vehicle met something (the collision contact).
    void OnHit(eng::GameObject& other, float relativeSpeed);

    // Points of the n-th near miss of a combo.
    static int NearMissPoints(int combo);

private:
    void DrainEnergy(float dt);
    void OverSpeedBonus(float dt);
    void NearMissCheck();
    void CheckSide(bool left, std::optional<std::string>& remembered);
    void ScoreNearMiss();
    void Collect(eng::GameObject& pickup, int points);
    void PayOutBonus();
    void StopVehicle();
    void PlayOnce(const eng::AudioClipRef& clip, float volume);
    void PlaceOnGround();

    int creditedCoins_ = 0;    // part of totalCoins already paid into "PlayerCoins"
    bool highwayRun_ = false;  // the match was a highway run
};
