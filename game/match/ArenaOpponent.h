#pragma once
// One AI car of the arena and the three ways it leaves the match, each one a player sees at a
// glance: it fell off the platform, it has lain on its side or roof for a few seconds, or it has
// taken enough hard hits to be wrecked. A hit counts against the car that was rammed: the one
// whose partner drove into it at least as hard as it drove into the partner, so an AI car
// ramming a standing player does not wreck itself. A car that has run into the player backs off
// for another run instead of shoving the player along. Once out it stops driving and is counted
// once with the arena handler; nothing that happens to it later counts again, and a few seconds
// later it is cleared away so that wrecks do not pile up on the deck.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class CarController;
class Rigidbody;
}  // namespace eng

class ArenaOpponent : public eng::Component {
public:
    enum class Out { No, FellOff, Overturned, Wrecked };

    static constexpr float kFallDepth = 3;          // m below its spawn height: off the platform
    static constexpr float kOverturnedSeconds = 3;  // s on its side or roof
    static constexpr float kHardHitSpeed = 5;       // m/s of closing speed (18 km/h)
    static constexpr int kHitsToWreck = 3;
    static constexpr float kBackOffAfterRam = 1.2f;  // s it backs up after running into the player
    static constexpr float kClearAway = 3;           // s after it is out, the wreck is cleared away

    float fallDepth = kFallDepth;
    float overturnedSeconds = kOverturnedSeconds;
    float hardHitSpeed = kHardHitSpeed;
    int hitsToWreck = kHitsToWreck;
    int hardHits = 0;   // hits taken so far
    Out out = Out::No;  // how it left the match

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    // Whether a contact is a hard hit against this car. `selfVelocity` is the car's velocity
    // just before the contact, `relative` the contact's self-minus-other velocity and `toOther`
    // the direction from this car to the other.
    static bool TakesHit(glm::vec3 selfVelocity, glm::vec3 relative, glm::vec3 toOther, float hardHitSpeed);
    static const char* Describe(Out how);

    // Puts the car out of the match now (no second time).
    void KnockOut(Out how);

private:
    eng::Ref<eng::Rigidbody> rigid_;
    eng::Ref<eng::CarController> car_;
    float spawnHeight_ = 0;
    float overturnedFor_ = 0;       // s, reset when it is back on its wheels
    glm::vec3 stepVelocity_{0.0f};  // before the current physics step
};
