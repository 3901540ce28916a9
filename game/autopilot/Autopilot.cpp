#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/TankController.h"
#include "engine/vehicle/UIController.h"

// The driving side of the player's vehicle as the autopilot sees it, read afresh every frame.
struct DrivenVehicle {
    const eng::Transform* transform = nullptr;
    float speed = 0;        // km/h along its forward axis, negative backing up
    bool tracks = false;    // the tank's hull drive: turns on the spot, no gearbox, no heat
    glm::vec2 axles{0, 0};  // m along the vehicle: its rearmost and its front axle
    float halfLength = 0;   // m from its middle to its front bumper
    float steerLimit = 0;   // degrees the front wheels turn at this speed (a car)
    float pull = 1;         // g the drive gives at full throttle from a standstill
    float yawRate = 0;      // degrees/s, positive turning right
    bool heat = false;      // the engine heat is simulated
    float engineHeat = 0;   // degrees
};

namespace {

constexpr float kStandstill = 0.3f;        // m/s that counts as stopped
constexpr float kHeatCutAbove = 90;        // degrees: ease off the throttle here...
constexpr float kHeatResumeBelow = 80;     // ...and drive on once the engine is back below this
constexpr float kDefaultWheelbase = 3.2f;  // m, when the truck's wheels say nothing
constexpr float kGravity = 9.81f;          // m/s²
constexpr float kTankFullLock = 20;        // degrees off the aim at which the tank turns at full rate
constexpr float kTankYawDamping = 0.3f;  // s: the turn the hull is already making counts as this much heading
constexpr float kTankSlowAngle = 30;     // degrees off the aim at which the tank has slowed to its slowest
constexpr float kTankSlowest = 0.15f;    // of the leg's speed
constexpr float kGradeSmoothing = 1.0f;  // s over which the slope under the truck is averaged

double Now() {
    return eng::Engine::Current().time().time;
}

bool IsWait(const std::string& action) {
    return action.rfind("wait", 0) == 0;
}

// The gear selector position a gear action asks for (0 drive, 1 neutral, 2 reverse), or -1.
int GearOf(const std::string& action) {
    if (action == "drive") return 0;
    if (action == "neutral") return 1;
    if (action == "reverse") return 2;
    return -1;
}

constexpr int kPedalFinger = 900;  // the autopilot's finger, clear of the mouse, touch and scripts

eng::GameObject* Showing(const char* name) {
    return eng::Engine::Current().FindByName(name);
}

// Whether the scene has the object at all, showing or not.
bool InScene(const char* name) {
    bool found = false;
    eng::Engine::Current().ForEachObject(
        [&](eng::GameObject& go) { found = found || (!go.destroying() && go.name() == name); });
    return found;
}

// The gear selector's position now, or -1 when the level has none showing.
int SelectorPosition() {
    eng::GameObject* go = Showing("gearSlider");
    eng::Slider* s = go ? go->GetComponent<eng::Slider>() : nullptr;
    if (!s) return -1;
    return std::clamp(int(std::floor(s->value() * 2)), 0, 2);
}

// The wheels' extent along the vehicle: the rear axle and the front axle, in its own z; and a
// wheel's radius.
struct WheelSpan {
    glm::vec2 axles{-kDefaultWheelbase / 2, kDefaultWheelbase / 2};
    float radius = 0.4f;
};

WheelSpan SpanOf(const eng::Transform& t, const std::vector<const eng::WheelCollider*>& wheels) {
    WheelSpan span;
    float lo = 1e9f, hi = -1e9f;
    for (const eng::WheelCollider* c : wheels) {
        float z = t.InverseTransformPoint(c->transform().position()).z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
        span.radius = c->radius;
    }
    if (hi - lo > 0.5f) span.axles = {lo, hi};
    return span;
}

float SteerLimit(const eng::CarController& car) {
    float t = car.highspeedsteerAngleAtspeed > 0
                  ? std::clamp(std::fabs(car.speed()) / car.highspeedsteerAngleAtspeed, 0.0f, 1.0f)
                  : 1.0f;
    return car.steerAngle + (car.highspeedsteerAngle - car.steerAngle) * t;
}

// The pull of a drive, in g: its force at the ground at full throttle over the vehicle's weight.
float PullOf(float torqueAtTheWheels, float radius, const eng::Rigidbody* body) {
    const float mass = body ? body->mass : 0;
    if (mass <= 0 || radius <= 0) return 1;
    return std::max(0.05f, torqueAtTheWheels / radius / (mass * kGravity));
}

void FillBody(DrivenVehicle& v, const eng::Component& drive,
              const std::vector<const eng::WheelCollider*>& wheels) {
    v.transform = &drive.transform();
    const WheelSpan span = SpanOf(drive.transform(), wheels);
    v.axles = span.axles;
    const eng::BoxCollider* box = drive.GetComponent<eng::BoxCollider>();
    v.halfLength = box ? box->size.z * 0.5f : span.axles.y;
}

// The player's car of the kit, or else the player's tank; nothing while neither is in the scene.
std::optional<DrivenVehicle> FindPlayerVehicle() {
    DrivenVehicle v;
    if (const eng::CarController* car = eng::CarController::PlayerCar()) {
        std::vector<const eng::WheelCollider*> wheels;
        for (const eng::CarWheel& w : car->wheels)
            if (const eng::WheelCollider* c = w.collider.get()) wheels.push_back(c);
        FillBody(v, *car, wheels);
        v.speed = car->speed();
        v.steerLimit = SteerLimit(*car);
        v.pull = PullOf(car->engineTorque, SpanOf(car->transform(), wheels).radius, car->rigid.get());
        v.heat = car->useEngineHeat;
        v.engineHeat = car->engineHeat;
        return v;
    }
    eng::GameObject* player = eng::GameObject::FindWithTag("Player");
    const eng::TankController* tank = player ? player->GetComponent<eng::TankController>() : nullptr;
    if (!tank || !tank->isActiveAndEnabled()) return std::nullopt;
    std::vector<const eng::WheelCollider*> wheels;
    for (const auto* track : {&tank->leftTrack, &tank->rightTrack})
        for (const eng::Ref<eng::WheelCollider>& w : *track)
            if (const eng::WheelCollider* c = w.get()) wheels.push_back(c);
    FillBody(v, *tank, wheels);
    v.tracks = true;
    v.speed = tank->speed();
    if (const eng::Rigidbody* body = tank->rigid.get()) v.yawRate = glm::degrees(body->angularVelocity().y);
    // Both tracks pull at full throttle, each with the hull drive's torque.
    v.pull = PullOf(2 * tank->engineTorque, SpanOf(tank->transform(), wheels).radius, tank->rigid.get());
    return v;
}

glm::vec2 Flat(const glm::vec3& v) {
    return {v.x, v.z};
}

}  // namespace

std::string Autopilot::CheckRoute(const std::vector<RouteLeg>& route) {
    static const char* selector[] = {"D", "N", "R"};
    int gear = -1;  // the selector's position once the route has moved it; unknown before
    glm::vec2 from{0, 0};
    for (std::size_t i = 0; i < route.size(); ++i) {
        const std::string leg = "leg " + std::to_string(i) + ": ";
        for (const std::string& a : route[i].actions) {
            if (GearOf(a) >= 0) gear = GearOf(a);
            if (a == "start" || a == "hook" || a == "brake" || a == "power on" || a == "power off" ||
                GearOf(a) >= 0)
                continue;
            if (IsWait(a)) {
                char* end = nullptr;
                const std::string number = a.size() > 5 ? a.substr(5) : "";
                double s = std::strtod(number.c_str(), &end);
                if (a.size() > 5 && a[4] == ' ' && !number.empty() && *end == '\0' && s >= 0) continue;
            }
            return leg + "unknown action '" + a + "'";
        }
        // A leg that goes somewhere needs a speed, and one the selector allows.
        const float speed = route[i].speed;
        const bool moves = glm::length(route[i].to - from) > 0.01f;
        from = route[i].to;
        if (!moves) continue;
        if (speed == 0) return leg + "no speed to get there";
        const int needs = speed > 0 ? 0 : 2;
        if (gear >= 0 && gear != needs)
            return leg + (speed > 0 ? "drives ahead" : "backs up") + " with the selector at " +
                   selector[gear];
    }
    return {};
}

glm::vec3 Autopilot::RouteToWorld(const glm::vec3& origin, const glm::quat& rotation, glm::vec2 p) {
    return origin + rotation * glm::vec3(p.x, 0, p.y);
}

float Autopilot::PursuitSteer(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& target,
                              bool backwards, float wheelbase, float maxSteerDegrees) {
    // On the ground plan: a truck pitched up a steep climb still sees a point ahead on the line as
    // ahead, wherever its height lies.
    const glm::vec2 offset = Flat(target - position);
    glm::vec2 ahead = Flat(rotation * glm::vec3(0, 0, 1)), right = Flat(rotation * glm::vec3(1, 0, 0));
    if (glm::dot(ahead, ahead) < 1e-8f) return 0;  // pointing straight up or down: nothing to steer by
    ahead = glm::normalize(ahead);
    right = glm::dot(right, right) > 1e-8f ? glm::normalize(right) : glm::vec2(ahead.y, -ahead.x);
    float lx = glm::dot(offset, right);
    // Backing up, the way ahead is -z; turning the wheel right still sends the tail right.
    float lz = glm::dot(offset, ahead) * (backwards ? -1.0f : 1.0f);
    float d2 = lx * lx + lz * lz;
    if (d2 < 1e-4f || maxSteerDegrees <= 0) return 0;
    if (lz <= 0) return lx < 0 ? -1.0f : 1.0f;  // behind: full lock towards its side
    float curvature = 2 * lx / d2;
    float degrees = glm::degrees(std::atan(wheelbase * curvature));
    return std::clamp(degrees / maxSteerDegrees, -1.0f, 1.0f);
}

float Autopilot::HeadingSteer(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& target,
                              bool backwards, float fullLockDegrees) {
    const glm::vec2 offset = Flat(target - position);
    glm::vec2 ahead = Flat(rotation * glm::vec3(0, 0, 1));
    if (glm::dot(ahead, ahead) < 1e-8f || glm::dot(offset, offset) < 1e-4f || fullLockDegrees <= 0) return 0;
    ahead = glm::normalize(ahead);
    const glm::vec2 right(ahead.y, -ahead.x);
    // The angle off the way it goes: ahead, or straight back when backing up; positive to its right.
    const float way = backwards ? -1.0f : 1.0f;
    const float off = glm::degrees(std::atan2(glm::dot(offset, right), way * glm::dot(offset, ahead)));
    const float steer = std::clamp(off / fullLockDegrees, -1.0f, 1.0f);
    // Tracks turning the hull right send its tail left: backing up, the steer goes the other way.
    return backwards ? -steer : steer;
}

bool Autopilot::PlayerVehicleShowing() {
    return FindPlayerVehicle().has_value();
}

glm::vec3 Autopilot::ToWorld(glm::vec2 routePoint) const {
    return RouteToWorld(origin_, rotation_, routePoint);
}

glm::vec3 Autopilot::LegStart(int leg) const {
    return leg <= 0 ? ToWorld({0, 0}) : ToWorld(route[std::size_t(leg - 1)].to);
}

bool Autopilot::NeedsStop(const RouteLeg& leg) const {
    for (const std::string& a : leg.actions) {
        if (a == "hook" || a == "brake" || IsWait(a)) return true;
        int gear = GearOf(a);
        if (gear >= 0) {
            int now = SelectorPosition();
            if (now >= 0 && now != gear) return true;
        }
    }
    return false;
}

bool Autopilot::EndsStopped(int leg) const {
    if (leg + 1 >= int(route.size())) return true;
    const RouteLeg& next = route[std::size_t(leg + 1)];
    return NeedsStop(next) || (next.speed < 0) != (route[std::size_t(leg)].speed < 0);
}

glm::vec3 Autopilot::AimPoint(const glm::vec3& at, int leg, float lookahead) const {
    glm::vec3 a = LegStart(leg), b = ToWorld(route[std::size_t(leg)].to);
    glm::vec2 d = Flat(b - a);
    float len = glm::length(d);
    if (len < 1e-3f) return b;
    glm::vec2 dir = d / len;
    float along = std::clamp(glm::dot(Flat(at - a), dir), 0.0f, len);
    float left = len - along;
    if (lookahead <= left) return a + glm::vec3(dir.x, 0, dir.y) * (along + lookahead);
    // Near the end of a leg that flows into the next one, look round the corner.
    if (!EndsStopped(leg)) {
        glm::vec3 c = ToWorld(route[std::size_t(leg + 1)].to);
        glm::vec2 e = Flat(c - b);
        float elen = glm::length(e);
        if (elen > 1e-3f) {
            float on = std::min(lookahead - left, elen);
            return b + glm::vec3(e.x / elen, 0, e.y / elen) * on;
        }
    }
    return b;
}

void Autopilot::SetPedals(float vertical, bool brakePedal) {
    eng::Engine& e = eng::Engine::Current();
    e.input().SetAxis("Vertical", vertical);
    if (brakePedal || pedalHeld_) {
        eng::GameObject* pedal = Showing("brakebutton");
        auto* rt = pedal && pedal->GetComponent<eng::UIController>()
                       ? pedal->GetComponent<eng::RectTransform>()
                       : nullptr;
        if (rt) {
            // A finger on the pedal's centre, as a player presses it; the UI takes it next frame.
            e.input().SetPointer(kPedalFinger, rt->screenRect().center(), brakePedal);
            if (!brakePedal) e.input().RemovePointer(kPedalFinger);
            pedalHeld_ = brakePedal;
        } else {
            e.input().RemovePointer(kPedalFinger);
            pedalHeld_ = false;
        }
    }
}

void Autopilot::HoldStill(const DrivenVehicle& v) {
    eng::Engine& e = eng::Engine::Current();
    e.input().SetAxis("Horizontal", 0);
    const bool rolling = std::fabs(v.speed) / 3.6f > kStandstill;
    if (v.tracks) {
        // The hull drive takes a held brake at rest for reverse: it stands on the handbrake, with
        // the stick braking against the way it rolls.
        SetPedals(0, false);
        e.input().SetAxis("Vertical", rolling ? (v.speed > 0 ? -1.0f : 1.0f) : 0.0f);
        SetHandbrake(true);
        integral_ = 0;
        return;
    }
    SetPedals(0, true);
    if (!pedalHeld_) {
        // No pedal on screen: brake with the stick while rolling, then the handbrake, so that an
        // automatic box does not take a held brake at a standstill for reverse.
        e.input().SetAxis("Vertical", rolling ? -1.0f : 0.0f);
        SetHandbrake(!rolling);
    }
    integral_ = 0;
}

void Autopilot::SetHandbrake(bool on) {
    if (on == handbrakeHeld_) return;
    eng::Engine::Current().input().SetKey("space", on);
    handbrakeHeld_ = on;
}

void Autopilot::BeginLeg(int leg) {
    leg_ = leg;
    action_ = 0;
    readyFrames_ = 0;
    phaseStart_ = Now();
    integral_ = 0;
    stalledSince_ = -1;
    if (leg >= int(route.size())) {
        phase_ = Phase::Done;
        eng::Log::info("autopilot: route done");
        return;
    }
    phase_ = NeedsStop(route[std::size_t(leg)]) ? Phase::Stopping : Phase::Actions;
}

Autopilot::Step Autopilot::RunAction(const DrivenVehicle& v, const std::string& action) {
    const double waited = Now() - phaseStart_;
    auto giveUp = [&](const char* name, const std::string& what) {
        if (!InScene(name)) {
            // A scene without that control (free roam has no dashboard): nothing to work.
            eng::Log::info("autopilot: leg " + std::to_string(leg_) + ": no " + name + " here, skipping '" +
                           action + "'");
            return Step::Done;
        }
        if (waited < controlWait) return Step::Busy;
        eng::Log::warning("autopilot: leg " + std::to_string(leg_) + ": " + what + ", skipping '" + action +
                          "'");
        return Step::Done;
    };
    if (IsWait(action)) return waited >= std::strtod(action.c_str() + 5, nullptr) ? Step::Done : Step::Busy;
    if (action == "brake") return std::fabs(v.speed) / 3.6f <= kStandstill ? Step::Done : Step::Busy;

    if (action == "start" || action == "hook") {
        const char* name = action == "start" ? "startenginebutton" : "hookbutton";
        eng::GameObject* go = Showing(name);
        eng::Button* button = go ? go->GetComponent<eng::Button>() : nullptr;
        if (button && button->clickable()) {
            // Through the input, so the click is part of the run's record; published at once, it
            // lands here and now.
            eng::Engine::Current().input().ClickControl(name);
            eng::Engine::Current().PublishInput();
            return Step::Done;
        }
        return giveUp(name, std::string(name) + (go ? " cannot be pressed" : " is not showing"));
    }

    const int gear = GearOf(action);
    const bool power = action == "power on" || action == "power off";
    if (gear >= 0 || power) {
        const char* name = power ? "wheel_power" : "gearSlider";
        eng::GameObject* go = Showing(name);
        eng::Slider* slider = go ? go->GetComponent<eng::Slider>() : nullptr;
        if (!slider) {
            readyFrames_ = 0;
            return giveUp(name, std::string(name) + " is not showing");
        }
        // The control listens from its first frame on screen: give it that frame.
        if (++readyFrames_ < 2) return Step::Busy;
        eng::Engine::Current().input().SetControl(name,
                                                  power ? (action == "power on" ? 1.0f : 0.0f) : gear * 0.5f);
        eng::Engine::Current().PublishInput();
        return Step::Done;
    }
    eng::Log::warning("autopilot: unknown action '" + action + "'");
    return Step::Done;
}

void Autopilot::Drive(const DrivenVehicle& v) {
    const RouteLeg& leg = route[std::size_t(leg_)];
    const eng::Transform& t = *v.transform;
    const glm::vec3 at = t.position();
    const glm::vec3 a = LegStart(leg_), b = ToWorld(leg.to);

    glm::vec2 d = Flat(b - a);
    float len2 = glm::dot(d, d);
    float progress = len2 > 1e-6f ? glm::dot(Flat(at - a), d) / len2 : 1.0f;
    float distance = glm::length(Flat(b - at));
    const bool stopsThere = EndsStopped(leg_);
    // Held fast with the point under the truck (mud at its front bumper): as near as it gets.
    const bool heldThere =
        stalledSince_ >= 0 && Now() - stalledSince_ >= stallTime && distance <= v.halfLength;
    if (progress >= 1 || distance < (stopsThere ? stopRadius : arriveRadius) || heldThere) {
        BeginLeg(leg_ + 1);
        if (phase_ == Phase::Driving || phase_ == Phase::Actions) return;  // next frame drives on
        HoldStill(v);
        return;
    }

    const bool backwards = leg.speed < 0;
    float steer = 0;
    glm::vec3 from = at, aim;
    if (v.tracks) {
        // A hull on tracks turns about its middle.
        const float ahead = std::clamp(std::fabs(v.speed) / 3.6f + 2.5f, 3.5f, lookahead);
        aim = AimPoint(at, leg_, ahead);
        // The hull swings on after the tracks stop turning it: steer for the heading it will have.
        const float turning = v.yawRate * kTankYawDamping / kTankFullLock;
        steer =
            std::clamp(HeadingSteer(at, t.rotation(), aim, backwards, kTankFullLock) - turning, -1.0f, 1.0f);
    } else {
        // Pure pursuit steers the rear axle, the point that the truck turns about either way.
        from = at + t.forward() * v.axles.x;
        const float ahead = std::clamp(std::fabs(v.speed) / 3.6f + 2.5f, 3.5f, lookahead);
        aim = AimPoint(from, leg_, ahead);
        steer = PursuitSteer(from, t.rotation(), aim, backwards, v.axles.y - v.axles.x, v.steerLimit);
    }

    // The speed to hold: the leg's, slower into a stop and round a tight turn.
    float target = std::fabs(leg.speed);
    if (stopsThere)
        target = std::min(target, std::sqrt(2 * stopDecel * std::max(0.0f, distance - 0.3f)) + 0.3f);
    // How far the aim lies off the way the truck points, on the ground plan: the route's points
    // sit at the spawn's height, far below a truck half way up a wall.
    const glm::vec2 toAim = Flat(aim - from), heading = Flat(t.forward()) * (backwards ? -1.0f : 1.0f);
    const float cosine = glm::dot(toAim, heading) /
                         std::max(1e-3f, glm::length(toAim) * std::max(1e-3f, glm::length(heading)));
    if (v.tracks) {
        // A hull on tracks turns best slowly, and pulls up a wall best straight: slow down to
        // line up, as a tank driver does before a gap or a climb.
        const float offDegrees = glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
        target *= std::clamp(1.0f - offDegrees / kTankSlowAngle, kTankSlowest, 1.0f);
    } else {
        target *= std::clamp(cosine, 0.4f, 1.0f);
    }

    const float speed = v.speed / 3.6f * (backwards ? -1.0f : 1.0f);  // along the way it should go
    const float dt = eng::Time::deltaTime();
    const float err = target - speed;
    // On a climb, the throttle that holds the truck against the slope, as a driver's foot goes
    // down at the foot of a hill before the truck has slowed: a heavy truck that loses its way
    // on a steep wall does not get it back. The slope is smoothed over a second or so, so that
    // bumps and washboard, which go down as often as up, ask for nothing.
    const float slope = t.forward().y * (backwards ? -1.0f : 1.0f);
    grade_ += (slope - grade_) * std::clamp(dt / kGradeSmoothing, 0.0f, 1.0f);
    const float hold = std::min(1.0f, std::max(0.0f, grade_) / v.pull);
    float vertical = 0;
    if (speed < -kStandstill - 0.2f) {
        // Rolling the wrong way: a car brakes, the hull drive pulls its tracks the right way.
        vertical = v.tracks ? 1.0f : -1.0f;
        integral_ = 0;
    } else {
        // PI on the speed; the integral stops growing while the pedal is at its end.
        float u = hold + 0.4f * err + 0.3f * integral_;
        if ((u < 1 || err < 0) && (u > -1 || err > 0))
            integral_ = std::clamp(integral_ + err * dt, -2.0f, 4.0f);
        vertical = u > 0 ? std::min(u, 1.0f) : (err < -0.5f ? std::max(u, -1.0f) : 0.0f);
    }
    if (v.heat) {
        if (v.engineHeat > kHeatCutAbove) heatCut_ = true;
        if (v.engineHeat < kHeatResumeBelow) heatCut_ = false;
        if (heatCut_) vertical = std::min(vertical, 0.0f);
    }
    if (vertical > 0.5f && std::fabs(v.speed) / 3.6f < kStandstill) {
        if (stalledSince_ < 0) stalledSince_ = Now();
    } else {
        stalledSince_ = -1;
    }
    // Backing up on the hull drive is the stick pulled back; the gearbox of a car at R takes the
    // throttle for it.
    if (v.tracks && backwards) vertical = -vertical;
    eng::Engine& e = eng::Engine::Current();
    e.input().SetAxis("Horizontal", steer);
    SetHandbrake(false);
    SetPedals(vertical, false);
}

void Autopilot::Update() {
    // What it writes reaches the game when its Update is over, as part of the run's record.
    eng::PublishInputOnExit publish;
    const std::optional<DrivenVehicle> found = FindPlayerVehicle();
    if (!found || eng::Time::timeScale() == 0) return;
    const DrivenVehicle& car = *found;
    if (phase_ == Phase::Boot) {
        if (firstSeen_ < 0) {
            firstSeen_ = Now();
            const eng::GameObject* frame =
                frameName.empty() ? nullptr : eng::Engine::Current().FindByName(frameName);
            const eng::Transform& pose = frame ? frame->transform() : *car.transform;
            origin_ = pose.position();
            rotation_ = pose.rotation();
            std::string why = CheckRoute(route);
            if (!why.empty()) eng::Log::error("autopilot: " + why);
        }
        HoldStill(car);
        if (Now() - firstSeen_ >= startDelay) BeginLeg(0);
        return;
    }
    switch (phase_) {
        case Phase::Stopping:
            HoldStill(car);
            if (std::fabs(car.speed) / 3.6f <= kStandstill) {
                phase_ = Phase::Actions;
                phaseStart_ = Now();
            }
            break;
        case Phase::Actions: {
            const RouteLeg& leg = route[std::size_t(leg_)];
            if (action_ >= leg.actions.size()) {
                phase_ = Phase::Driving;
                Drive(car);
                break;
            }
            HoldStill(car);
            if (RunAction(car, leg.actions[action_]) == Step::Done) {
                ++action_;
                readyFrames_ = 0;
                phaseStart_ = Now();
            }
            break;
        }
        case Phase::Driving:
            Drive(car);
            break;
        case Phase::Done:
            HoldStill(car);
            break;
        case Phase::Boot:
            break;
    }
}

void Autopilot::OnDisable() {
    eng::Engine* e = eng::Engine::TryCurrent();
    if (!e) return;
    e->input().ClearAxis("Vertical");
    e->input().ClearAxis("Horizontal");
    if (handbrakeHeld_) e->input().SetKey("space", false);
    handbrakeHeld_ = false;
    e->input().RemovePointer(kPedalFinger);
    pedalHeld_ = false;
    e->PublishInput();
}

std::string Autopilot::Describe() const {
    static const char* phases[] = {"waiting to begin", "stopping", "running actions", "driving", "done"};
    std::string where;
    if (const std::optional<DrivenVehicle> car = FindPlayerVehicle()) {
        glm::vec3 local = glm::inverse(rotation_) * (car->transform->position() - origin_);
        char buf[96];
        std::snprintf(buf, sizeof buf, ", truck at (%.1f, %.1f), %.1f km/h", local.x, local.z, car->speed);
        where = buf;
    }
    return "leg " + std::to_string(leg_) + " of " + std::to_string(route.size()) + " (" +
           phases[int(phase_)] + ")" + where;
}
