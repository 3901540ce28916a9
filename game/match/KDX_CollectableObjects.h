#pragma once
// A group of hand-placed pickups: on its first frame it sorts the object's children by name into
// batteries and coins of 25, 50, 100 and 500 points and gives each the tag the player rules
// recognise, then keeps spinning the pickups near the player.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class KDX_CollectableObjects : public eng::Component {
public:
    static constexpr float kSpinPeriod = 0.04f;  // s of game time between spins (25 a second)
    static constexpr float kSpinRange = 50;      // m from the player within which pickups spin

    eng::Ref<eng::Transform> player;  // found by the tag "Player" when missing
    float distance = 0;               // last measured distance (scratch)
    std::string batteryName = "Battery Name";
    std::string twentyFiveDollarsName = "25 Coins Name";
    std::string fiftyDollarsName = "50 Coins Name";
    std::string hundredDollarsName = "100 Coins Name";
    std::string fiveHundredDollarsName = "500 Coins Name";
    std::vector<eng::Ref<eng::Transform>> collectableObjects;  // every direct child, in child order
    std::vector<eng::Ref<eng::Transform>> batteries, twentyFiveDollars, fiftyDollars, hundredDollars,
        fiveHundredDollars;
    float objectRotateSpeed = 100;  // degrees per second

    void Start() override;

    // One spin step: turns the active pickups within range of the player by `dt` seconds' worth.
    void SpinNearby(float dt);

private:
    eng::Routine SpinRoutine();
};
