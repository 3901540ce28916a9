/*
 * Drives one traffic car by easing its heading and writing its body's velocity. OnTriggerStay
 * records the gap to a car ahead, FixedUpdate turns that gap into a desired speed and a brake
 * state, and LaneLogic then sets the steering angle that the next physics step follows. Update
 * only shows this state through lamps and wheels. Two timers set up in Start forget old gaps and
 * request lane changes. A crash latches immobilized, and OnReAligned is what clears it.
 */
#include "game/match/KDX_TrafficCarController.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/services/Prefs.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_TrafficPooling.h"
#include "game/shell/KDX_Properties.h"
#include "game/shell/PrefKeys.h"

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Eases `from` towards `to` by `t`, turning the direction and scaling the length apart, so that a
// car steering through a bend keeps its speed.
glm::vec3 SlerpVector(const glm::vec3& from, const glm::vec3& to, float t) {
    t = Clamp01(t);
    float la = glm::length(from), lb = glm::length(to);
    // A vector of almost no length has no direction to turn, as when a car sets off from rest, so
    // the two are mixed linearly.
    if (la < 1e-6f || lb < 1e-6f) return glm::mix(from, to, t);
    glm::vec3 a = from / la, b = to / lb;
    // Rounding can push the dot product slightly past 1, where acos would return NaN.
    float cosAngle = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    float angle = std::acos(cosAngle);
    glm::vec3 dir;
    // For nearly equal directions the sine below approaches zero, so this branch avoids dividing
    // by it.
    if (angle < 1e-4f) {
        dir = glm::normalize(glm::mix(a, b, t));
    } else {
        float s = std::sin(angle);
        dir = a * (std::sin((1 - t) * angle) / s) + b * (std::sin(t * angle) / s);
    }
    // The length is eased separately: from 10 to 20 with t 0.06 it becomes 10.6, whatever the
    // angle.
    return dir * (la + (lb - la) * t);
}

// Linear easing of a rotation, the short way round.
glm::quat LerpRotation(const glm::quat& from, glm::quat to, float t) {
    t = Clamp01(t);
    // A quaternion and its negative are the same rotation; flipping one when the dot product is
    // negative picks the shorter way.
    if (glm::dot(from, to) < 0) to = -to;
    glm::quat q(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                from.z + (to.z - from.z) * t);
    // Mixing the components shortens the quaternion, so it has to be brought back to unit length.
    return glm::normalize(q);
}

glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

void MoveIntensity(eng::Light& light, float target, float fraction) {
    light.intensity += (target - light.intensity) * fraction;
}

}  // namespace

KDX_TrafficCarController::KDX_TrafficCarController() {
    Answer("OnReAligned", [this] { OnReAligned(); });
}

float KDX_TrafficCarController::DesiredSpeedFor(float gap, float top) {
    // With top speed 10, a gap of 35 gives (35 - 10) / 50 = 0.5 and so 5 m/s. Gaps of 10 or less
    // give 0, and the clear-road reading of 50 gives 8 m/s.
    return top * Clamp01((gap - kStopGap) / kGapRange);
}

void KDX_TrafficCarController::Awake() {
    rigid = GetComponent<eng::Rigidbody>();
    if (eng::Rigidbody* rb = rigid.get()) {
        rb->drag = kLinearDrag;
        rb->angularDrag = kAngularDrag;
        rb->maxAngularVelocity = kMaxAngularVelocity;
        rb->constraints = eng::kFreezePositionY | eng::kFreezeRotationX | eng::kFreezeRotationZ;
    }
    // The lamps only glow: no lamp lights the scene, and none shows a flare when flares are off.
    const bool flares = eng::Prefs::getInt(keys::kLensFlares, keys::kLensFlaresDefault) != 0;
    for (eng::Light* light : gameObject().GetComponentsInChildren<eng::Light>(true)) {
        light->renderMode = eng::Light::RenderMode::ForceVertex;
        light->cullingMask = 0;
        if (!flares) light->flare.reset();
    }
    distance = kClearRoad;
    // A collider assigned beforehand is kept; otherwise the first box that is not a trigger stands
    // for the body.
    if (!bodyCollider)
        for (eng::BoxCollider* box : gameObject().GetComponentsInChildren<eng::BoxCollider>(true))
            if (!box->isTrigger) {
                bodyCollider = box;
                break;
            }
    // Has to follow the search above, since the volume is sized from the body collider.
    if (!triggerCollider) BuildTriggerVolume();
    const KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    headlightsOn = match && match->_dayType == KDX_GameplayHandler::DayType::night;
    StartEngineSound();
    // Remembers the configured speed as the base, because recycling overwrites maximumSpeed with a
    // random draw.
    _maximumSpeed = maximumSpeed;

    const KDX_Properties* props = KDX_Properties::Instance();
    const int carLayer = props ? eng::LayerMask::NameToLayer(props->trafficCarsLayer) : -1;
    if (carLayer >= 0) {
        // Walks the whole hierarchy with an explicit stack, so the engine sound and the look-ahead
        // box take the car layer too.
        std::vector<eng::Transform*> open{&transform()};
        while (!open.empty()) {
            eng::Transform* t = open.back();
            open.pop_back();
            t->gameObject().setLayer(carLayer);
            for (eng::Transform* c : t->children()) open.push_back(c);
        }
    }
    trafficLayer_ = eng::LayerMask::NameToLayer("TrafficCar");
    if (eng::BoxCollider* trigger = triggerCollider.get()) {
        trigger->isTrigger = true;
        // Comes after the walk, which would otherwise overwrite this layer. On a layer of its own,
        // the box is not mistaken for a car by another car's OnTriggerStay.
        const int volumeLayer = eng::LayerMask::NameToLayer("TrafficCarVolume");
        if (volumeLayer >= 0) trigger->gameObject().setLayer(volumeLayer);
    }
}

// The look-ahead box: as wide and high as the body, from its rear to three body lengths ahead.
void KDX_TrafficCarController::BuildTriggerVolume() {
    eng::BoxCollider* body = bodyCollider.get();
    if (!body) return;
    eng::GameObject& go = gameObject().scene().CreateGameObject("TriggerVolume");
    go.transform().SetParent(&transform(), true);
    go.transform().SetPositionAndRotation(body->bounds().center, body->transform().rotation());
    glm::vec3 parentScale = transform().lossyScale();
    // Dividing by the parent's scale gives the volume the same world scale as the body, so the
    // body's size values can be reused directly.
    go.transform().setLocalScale(body->transform().lossyScale() / parentScale);
    auto& box = go.AddComponent<eng::BoxCollider>();
    box.isTrigger = true;
    box.size = {kTriggerWidth * body->size.x, body->size.y, kTriggerLength * body->size.z};
    // For a body 4 long centred at 0, the box is 16 long with its centre at 6. It therefore spans
    // -2 to 14: the body itself plus 12 in front of it.
    box.center = {body->center.x, 0, body->center.z + kTriggerForward * body->size.z};
    triggerCollider = &box;
}

void KDX_TrafficCarController::StartEngineSound() {
    eng::GameObject& go = gameObject().scene().CreateGameObject("Engine Sound");
    go.transform().SetParent(&transform(), false);
    auto& source = go.AddComponent<eng::AudioSource>();
    source.clip = engineSound;
    source.loop = true;
    source.spatialBlend = 1;
    source.minDistance = kEngineNear;
    source.maxDistance = kEngineFar;
    source.volume = 1;
    source.pitch = kEnginePitch;
    engineSoundSource = &source;
    if (engineSound) source.Play();
}

void KDX_TrafficCarController::Start() {
    // The timers hold a Ref and test it at each firing instead of relying on a bare this pointer.
    eng::Ref<KDX_TrafficCarController> self(this);
    InvokeRepeating(
        "SpeedUp",
        [self] {
            if (auto* s = self.get()) s->SpeedUp();
        },
        kSpeedUpPeriod, kSpeedUpPeriod);
    // The first delay and the period are drawn separately per car, which keeps the traffic from
    // changing lanes in step. The period then stays fixed for this timer.
    float first = float(eng::Random::range(kLaneChangeMin, kLaneChangeMax));
    float every = float(eng::Random::range(kLaneChangeMin, kLaneChangeMax));
    InvokeRepeating(
        "ChangeLines",
        [self] {
            if (auto* s = self.get()) s->ChangeLines();
        },
        first, every);
}

void KDX_TrafficCarController::Update() {
    const float dt = eng::Time::deltaTime();
    spawnProtection += dt;
    UpdateLamps(dt);
    SpinWheels(dt);
}

void KDX_TrafficCarController::FixedUpdate() {
    const float dt = eng::Time::fixedDeltaTime();
    if (immobilized)
        desiredSpeed += (0 - desiredSpeed) * Clamp01(dt);
    else
        desiredSpeed = DesiredSpeedFor(distance, maximumSpeed);
    brakingOn = distance < kClearRoad;
    // Most of the time the car already faces where it steers: leave the pose (and the lamps and
    // wheels under it) untouched then.
    const glm::quat heading = transform().rotation();
    // The absolute value treats a quaternion and its negative as the same heading. The threshold
    // corresponds to roughly 0.05 degrees of remaining turn.
    if (std::abs(glm::dot(heading, steeringAngle)) < kAligned)
        transform().setRotation(LerpRotation(heading, steeringAngle, kSteerRate * dt));
    if (eng::Rigidbody* rb = rigid.get()) {
        // Uses the heading just updated, so turning the car is also what carries it sideways into
        // another lane.
        rb->setVelocity(SlerpVector(rb->velocity(), transform().forward() * desiredSpeed, kSteerRate * dt));
        glm::vec3 w = rb->angularVelocity();
        // Spin picked up from a knock fades out instead of working against the steering.
        rb->setAngularVelocity(w + (glm::vec3(0.0f) - w) * Clamp01(kSpinDownRate * dt));
    }
    // Runs last, so a new steering angle takes effect in the next physics step.
    LaneLogic();
}

void KDX_TrafficCarController::LaneLogic() {
    if (changingLines == ChangingLines::Straight) {
        // The identity rotation faces along +z, the direction of the road.
        steeringAngle = glm::quat(1, 0, 0, 0);
        return;
    }
    const KDX_TrafficPooling* pool = KDX_TrafficPooling::Instance();
    // With no pool the lane count is 0, so the range checks below cancel a requested change before
    // laneX can touch the null pointer.
    const int lanes = pool ? int(pool->lines.size()) : 0;
    auto laneX = [pool](int i) -> float {
        const eng::Transform* t = pool->lines[std::size_t(i)].get();
        return t ? t->position().x : 0.0f;
    };
    const float x = transform().position().x;
    if (changingLines == ChangingLines::Right) {
        // In the last lane there is nothing further right: with 4 lanes, lane 3 meets 3 >= 3 and
        // the request is dropped.
        if (currentLine < 0 || currentLine >= lanes - 1) {
            changingLines = ChangingLines::Straight;
            return;
        }
        // With the new lane at x 4 the change ends at 3.5. The heading is still easing back to
        // straight then, so the car drifts on a little. The Straight branch resets the steering
        // angle in the next step.
        if (x >= laneX(currentLine + 1) - kLaneArrival) {
            ++currentLine;
            signalsOn = SignalsOn::Off;
            changingLines = ChangingLines::Straight;
        } else {
            // At 10 m/s, 5 degrees of yaw amounts to about 0.87 m/s sideways.
            steeringAngle = Yaw(kLaneChangeYaw);
            signalsOn = SignalsOn::Right;
        }
    } else {
        // Mirrors the case above towards smaller x, with lane 0 as the limit.
        if (currentLine <= 0 || currentLine >= lanes) {
            changingLines = ChangingLines::Straight;
            return;
        }
        if (x <= laneX(currentLine - 1) + kLaneArrival) {
            --currentLine;
            signalsOn = SignalsOn::Off;
            changingLines = ChangingLines::Straight;
        } else {
            steeringAngle = Yaw(-kLaneChangeYaw);
            signalsOn = SignalsOn::Left;
        }
    }
}

void KDX_TrafficCarController::ChangeLines() {
    // A change in progress is finished before another can begin.
    if (changingLines != ChangingLines::Straight) return;
    // The side is drawn without looking at the lane; LaneLogic cancels a choice that leads off the
    // road.
    changingLines = eng::Random::range(0, 2) == 0 ? ChangingLines::Left : ChangingLines::Right;
}

void KDX_TrafficCarController::SpeedUp() {
    // OnTriggerStay writes the gap only while a car is inside the box, and nothing resets it when
    // that car leaves. This timer does so, and a car still there is measured again at its next
    // contact.
    distance = kClearRoad;
}

void KDX_TrafficCarController::OnTriggerStay(eng::Collider& other) {
    // A negative layer means the name was not found, and no gap is measured then.
    if (trafficLayer_ < 0 || other.gameObject().layer() != trafficLayer_) return;
    // Measured between the two objects' origins, not between their bumpers.
    distance = glm::distance(transform().position(), other.transform().position());
}

void KDX_TrafficCarController::OnCollisionEnter(const eng::Collision&) {
    OnHit();
}

void KDX_TrafficCarController::OnHit() {
    // A car that has already crashed ignores further contacts. The protection time also covers the
    // first half second after creation, since the counter starts at 0.
    if (immobilized || spawnProtection < kSpawnProtection) return;
    immobilized = true;
    signalsOn = SignalsOn::All;
}

void KDX_TrafficCarController::OnReAligned() {
    immobilized = false;
    spawnProtection = 0;
    if (eng::Rigidbody* rb = rigid.get()) {
        // Clears what the crash left in the body, which would otherwise carry over into the new
        // run.
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
    }
    signalsOn = SignalsOn::Off;
    changingLines = ChangingLines::Straight;
    // Drawn from the base, not from the last result, so repeated recycling cannot make cars ever
    // faster: a base of 10 stays between 10 and 15.
    maximumSpeed = eng::Random::range(_maximumSpeed, kTopSpeedSpread * _maximumSpeed);
    distance = kClearRoad;
}

void KDX_TrafficCarController::UpdateLamps(float dt) {
    signalTimer += dt;
    if (signalTimer >= kBlinkPeriod) signalTimer = 0;
    // Lit for the first half second of each period and dark for the second.
    const float blink = signalTimer < kBlinkPeriod / 2 ? 1.0f : 0.0f;
    for (const auto& ref : signalLights) {
        eng::Light* lamp = ref.get();
        if (!lamp) continue;
        // The sign of the lamp's local x decides its side. The Left and Right cases leave the
        // opposite lamps unwritten, so those keep their last intensity, which is zero after Off.
        const float side = lamp->transform().localPosition().x;
        switch (signalsOn) {
            case SignalsOn::Off:
                lamp->intensity = 0;
                break;
            case SignalsOn::Left:
                if (side < 0) lamp->intensity = blink;
                break;
            case SignalsOn::Right:
                if (side > 0) lamp->intensity = blink;
                break;
            case SignalsOn::All:
                lamp->intensity = blink;
                break;
        }
    }
    // Above 0.1 s per frame the product exceeds 1, and without the clamp the lamps would overshoot
    // their target.
    const float fraction = Clamp01(kLampRate * dt);
    for (const auto& ref : headLights)
        if (eng::Light* lamp = ref.get())
            MoveIntensity(*lamp, headlightsOn ? kHeadLampNight : 0.0f, fraction);
    // At night the brake lamps double as tail lights, resting at a dim level instead of going
    // dark.
    const float brakeRest = headlightsOn ? kBrakeLampNight : 0.0f;
    for (const auto& ref : brakeLights)
        if (eng::Light* lamp = ref.get())
            MoveIntensity(*lamp, brakingOn ? kBrakeLampOn : brakeRest, fraction);
}

void KDX_TrafficCarController::SpinWheels(float dt) {
    // At 10 m/s the wheels turn 200 degrees per second. They follow the desired speed, not the
    // body's real one, and the wrap at 360 keeps the angle small enough to stay precise.
    wheelRotation = std::fmod(wheelRotation + desiredSpeed * kWheelSpin * dt, 360.0f);
    const glm::quat spin = glm::angleAxis(glm::radians(wheelRotation), glm::vec3(1, 0, 0));
    for (const auto& ref : wheelModels)
        if (eng::Transform* wheel = ref.get()) wheel->setLocalRotation(spin);
}
