#include "game/autopilot/ArenaAutopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/CarController.h"
#include "game/match/ArenaOpponent.h"
#include "game/match/KDX_ArenaHandler.h"
#include "game/match/KDX_PlayerHandler.h"

namespace {

constexpr float kSpeedGain = 0.4f;       // pedal per m/s of speed error
constexpr float kBrakeLookAhead = 0.9f;  // s of travel the edge guard looks ahead
constexpr float kReverseAngle = 110;     // degrees off the nose: turn round by backing up
constexpr float kReverseReach = 12;      // m: only for an aim this close
constexpr float kChargeThrough = 4;      // m beyond the target the charge aims at
constexpr float kChargeGiveUp = 14;      // m: a target this far off the charge line ends the charge

glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0, v.z};
}

}  // namespace

glm::vec3 ArenaAutopilot::NearestEdge(glm::vec3 p) {
    if (std::abs(p.x) >= std::abs(p.z)) return {p.x >= 0 ? 1.0f : -1.0f, 0, 0};
    return {0, 0, p.z >= 0 ? 1.0f : -1.0f};
}

float ArenaAutopilot::EdgeDistance(glm::vec3 p) const {
    return deckHalfSize - std::max(std::abs(p.x), std::abs(p.z));
}

eng::GameObject* ArenaAutopilot::ChooseTarget(const glm::vec3& from) {
    // Keep the current one while it is in; otherwise the nearest that is.
    auto live = [](const eng::GameObject* car) {
        const auto* rules = car ? car->GetComponent<ArenaOpponent>() : nullptr;
        return rules && rules->out == ArenaOpponent::Out::No && car->activeInHierarchy();
    };
    if (eng::GameObject* t = target_.get(); t && live(t)) return t;
    target_.reset();
    charging_ = false;
    const KDX_ArenaHandler* arena = KDX_ArenaHandler::Instance();
    if (!arena) return nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& ref : arena->allAiCars) {
        eng::GameObject* car = ref.get();
        if (!live(car)) continue;
        const float d = glm::distance(Flat(car->transform().position()), Flat(from));
        if (d < best) {
            best = d;
            target_ = car;
        }
    }
    return target_.get();
}

void ArenaAutopilot::Update() {
    // What it writes reaches the game when its Update is over, as part of the run's record.
    eng::PublishInputOnExit publish;
    KDX_PlayerHandler* player = eng::FindObjectOfType<KDX_PlayerHandler>();
    eng::CarController* car = player ? player->GetComponent<eng::CarController>() : nullptr;
    KDX_ArenaHandler* arena = KDX_ArenaHandler::Instance();
    if (!car) return;
    const double now = eng::Time::time();
    if (firstSeen_ < 0) firstSeen_ = now;
    if (now - firstSeen_ < startDelay) return;
    if (arena && !arena->introOver()) {
        if (!skipIntro) return;
        // As a finger would: the skip button's click (it hides itself and ends the intro), through
        // the input so that it is part of the run's record; published at once, it lands now.
        eng::GameObject* skip = arena->skipUIButton.get();
        auto* button = skip && skip->activeInHierarchy() ? skip->GetComponent<eng::Button>() : nullptr;
        if (button) {
            if (button->clickable()) {
                eng::Engine& e = eng::Engine::Current();
                e.input().ClickControl(skip->name());
                e.PublishInput();
            }
        } else {
            arena->SkipIntro();  // a match built without the button: nothing a player could press
        }
        return;
    }

    const glm::vec3 me = Flat(car->transform().position());
    const float dt = eng::Time::deltaTime();
    const eng::Rigidbody* body = car->GetComponent<eng::Rigidbody>();
    const glm::vec3 velocity = body ? Flat(body->velocity()) : glm::vec3(0.0f);

    if (backOffLeft_ > 0) {
        backOffLeft_ -= dt;
        Steer(*car, me - Flat(car->transform().forward()) * 10.0f, kStageSpeed, true);
        return;
    }
    eng::GameObject* t = ChooseTarget(me);
    if (!t) {
        Steer(*car, me, 0);  // nothing left to hunt: stop
        return;
    }
    const glm::vec3 tp = Flat(t->transform().position());
    const glm::vec3 toTarget = tp - me;
    const float reach = glm::length(toTarget);
    const glm::vec3 fwd = Flat(car->transform().forward());

    // Rammed home and stopped: back straight off for a run-up, unless the way back leaves the middle.
    const bool stopped = std::abs(car->speed()) / 3.6f < kStoppedSpeed;
    if (reach < kContact && stopped && glm::length(me - fwd * kBackOffRoom) < kChargeRadius) {
        backOffLeft_ = kBackOffTime;
        charging_ = false;
        Steer(*car, me - fwd * 10.0f, kStageSpeed, true);
        return;
    }
    // The middle of the deck is ours: charge a car that comes near it, and go back to the middle
    // when a charge has carried us out. Near the middle's rim, no charge starts.
    const float fromCentre = glm::length(me);
    if (charging_ && fromCentre > kChargeRadius && glm::length(tp) < kChargeRadius) charging_ = false;
    // A car that keeps away from the middle is hunted where it is, after a while.
    waited_ = charging_ ? 0.0f : waited_ + dt;
    const bool hunt = waited_ > kWaitForTarget;
    if (!charging_ && fromCentre < kHoldRadius && (hunt || glm::length(tp) < kChargeRadius)) charging_ = true;
    glm::vec3 aim;
    float speed;
    if (charging_) {
        aim = tp + (reach > 0.1f ? toTarget / reach : fwd) * kChargeThrough;
        speed = kChargeSpeed;
    } else {
        aim = glm::vec3(0.0f);
        speed = fromCentre > kHoldRadius * 0.5f ? kStageSpeed : 0.0f;
    }
    if (EdgeDistance(me) < kEdgeKeep) {
        // Inwards and along the edge, on the side away from the target, so as not to drive
        // into the car that pins it there.
        const glm::vec3 out = NearestEdge(me);
        glm::vec3 along{-out.z, 0, out.x};
        if (glm::dot(along, toTarget) > 0) along = -along;
        aim = me + (along - out) * kStageDistance;
        speed = kChargeSpeed;
        charging_ = false;
    }
    // Never over the edge: brake when the way ahead runs out of deck.
    if (EdgeDistance(me + velocity * kBrakeLookAhead) < kEdgeStop &&
        glm::dot(velocity, NearestEdge(me)) > 0) {
        speed = 0;
        charging_ = false;
    }
    Steer(*car, aim, speed);

    // Pinned against a truck or a block: back off and come again.
    const bool pushing = speed > 0;
    stuckFor_ = pushing && glm::length(velocity) < kStuckSpeed ? stuckFor_ + dt : 0;
    if (stuckFor_ > kStuckTime) {
        stuckFor_ = 0;
        backOffLeft_ = kBackOffTime;
        charging_ = false;
    }
}

void ArenaAutopilot::Steer(eng::CarController& car, glm::vec3 aim, float speed, bool reverse) {
    eng::Engine& e = eng::Engine::Current();
    const eng::Transform& tr = car.transform();
    const glm::vec3 local = tr.InverseTransformPoint({aim.x, tr.position().y, aim.z});
    const float angle = glm::degrees(std::atan2(local.x, local.z));
    const float reach = glm::length(glm::vec2(local.x, local.z));
    const float forward = car.speed() / 3.6f;  // m/s along the nose
    const float maxSteer = std::max(1.0f, car.steerAngle);
    float steer = std::clamp(angle / maxSteer, -1.0f, 1.0f);
    float pedal;
    if (reverse || (std::abs(angle) > kReverseAngle && reach < kReverseReach && speed > 0)) {
        // Backing round: the wheel the other way. At a standstill the brake selects reverse.
        steer = reverse ? 0.0f : (angle > 0 ? -1.0f : 1.0f);
        pedal = -1;
    } else {
        pedal = std::clamp((speed - forward) * kSpeedGain, -1.0f, 1.0f);
        if (speed <= 0 && std::abs(forward) < 0.5f) pedal = 0;  // stopped: stay stopped
        if (forward < 1 && pedal < 0 && speed > 0) pedal = 0;   // braking at a stop would select reverse
    }
    e.input().SetAxis("Horizontal", steer);
    e.input().SetAxis("Vertical", pedal);
    steering_ = true;
}

void ArenaAutopilot::OnDisable() {
    Release();
}

void ArenaAutopilot::Release() {
    if (!steering_ || !eng::Engine::TryCurrent()) return;
    eng::Engine& e = eng::Engine::Current();
    e.input().SetAxis("Horizontal", 0);
    e.input().SetAxis("Vertical", 0);
    steering_ = false;
    e.PublishInput();
}
