#include "game/match/ArenaOpponent.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/AICarController.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Overturn.h"
#include "game/match/KDX_ArenaHandler.h"

namespace {
constexpr float kSameSpot = 1e-3f;  // m: two cars this close give no direction to compare along
}

void ArenaOpponent::Awake() {
    rigid_ = GetComponent<eng::Rigidbody>();
    car_ = GetComponent<eng::CarController>();
    // An AI car on its roof stays there: that is one of the ways out of the match, and the kit
    // would otherwise put it back on its wheels.
    if (eng::CarController* car = car_.get()) car->onOverturned = [](eng::CarController&) {};
}

void ArenaOpponent::Start() {
    spawnHeight_ = transform().position().y;
}

void ArenaOpponent::FixedUpdate() {
    if (const eng::Rigidbody* body = rigid_.get()) stepVelocity_ = body->velocity();
}

void ArenaOpponent::Update() {
    if (out != Out::No) return;
    if (transform().position().y < spawnHeight_ - fallDepth) {
        KnockOut(Out::FellOff);
        return;
    }
    if (eng::OverturnWatch::Overturned(transform()))
        overturnedFor_ += eng::Time::deltaTime();
    else
        overturnedFor_ = 0;
    if (overturnedFor_ >= overturnedSeconds) KnockOut(Out::Overturned);
}

bool ArenaOpponent::TakesHit(glm::vec3 selfVelocity, glm::vec3 relative, glm::vec3 toOther,
                             float hardHitSpeed) {
    toOther.y = 0;  // who drove into whom is a question of the ground plane
    if (glm::length(toOther) < kSameSpot) return false;
    const glm::vec3 d = glm::normalize(toOther);
    const glm::vec3 otherVelocity = selfVelocity - relative;
    const float mine = glm::dot(selfVelocity, d);      // how hard this car drove into the other
    const float theirs = glm::dot(otherVelocity, -d);  // how hard the other drove into this one
    return mine + theirs >= hardHitSpeed && theirs >= mine;
}

void ArenaOpponent::OnCollisionEnter(const eng::Collision& collision) {
    if (out != Out::No || !collision.rigidbody) return;  // the ground and the walls do not wreck
    if (collision.rigidbody->CompareTag("Player"))
        if (auto* ai = GetComponent<eng::AICarController>()) ai->BackOff(kBackOffAfterRam);
    const glm::vec3 toOther = collision.transform().position() - transform().position();
    if (!TakesHit(stepVelocity_, collision.relativeVelocity, toOther, hardHitSpeed)) return;
    ++hardHits;
    eng::Log::info("Arena: " + gameObject().name() + " took a hard hit (" + std::to_string(hardHits) +
                   " of " + std::to_string(hitsToWreck) + ")");
    if (hardHits >= hitsToWreck) KnockOut(Out::Wrecked);
}

const char* ArenaOpponent::Describe(Out how) {
    switch (how) {
        case Out::FellOff:
            return "fell off the platform";
        case Out::Overturned:
            return "lies on its roof";
        case Out::Wrecked:
            return "is wrecked";
        case Out::No:
            break;
    }
    return "is still in";
}

void ArenaOpponent::KnockOut(Out how) {
    if (out != Out::No || how == Out::No) return;
    out = how;
    eng::Log::info("Arena: " + gameObject().name() + " is out: " + Describe(how));
    if (eng::CarController* car = car_.get()) {
        car->canControl = false;  // the kit's brake holds it where it ended
        if (how == Out::Wrecked) car->KillEngine();
    }
    if (KDX_ArenaHandler* arena = KDX_ArenaHandler::Instance()) arena->AICarOut(*this);
    eng::Destroy(gameObject(), kClearAway);
}
