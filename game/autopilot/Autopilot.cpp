#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/UIController.h"

namespace {

constexpr float kStandstill = 0.3f;        // m/s that counts as stopped
constexpr float kHeatCutAbove = 90;        // degrees: ease off the throttle here...
constexpr float kHeatResumeBelow = 80;     // ...and drive on once the engine is back below this
constexpr float kDefaultWheelbase = 3.2f;  // m, when the truck's wheels say nothing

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

// The wheels' extent along the truck: the rear axle and the front axle, in its own z.
glm::vec2 AxleSpan(const eng::CarController& car) {
    float lo = 1e9f, hi = -1e9f;
    for (const eng::CarWheel& w : car.wheels) {
        const eng::WheelCollider* c = w.collider.get();
        if (!c) continue;
        float z = car.transform().InverseTransformPoint(c->transform().position()).z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    if (hi - lo <= 0.5f) return {-kDefaultWheelbase / 2, kDefaultWheelbase / 2};
    return {lo, hi};
}

float SteerLimit(const eng::CarController& car) {
    float t = car.highspeedsteerAngleAtspeed > 0
                  ? std::clamp(std::fabs(car.speed()) / car.highspeedsteerAngleAtspeed, 0.0f, 1.0f)
                  : 1.0f;
    return car.steerAngle + (car.highspeedsteerAngle - car.steerAngle) * t;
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

void Autopilot::HoldStill(eng::CarController& car) {
    eng::Engine& e = eng::Engine::Current();
    e.input().SetAxis("Horizontal", 0);
    float v = car.speed() / 3.6f;
    SetPedals(0, true);
    if (!pedalHeld_) {
        // No pedal on screen: brake with the stick while rolling, then the handbrake, so that an
        // automatic box does not take a held brake at a standstill for reverse.
        bool rolling = std::fabs(v) > kStandstill;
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
    if (leg >= int(route.size())) {
        phase_ = Phase::Done;
        eng::Log::info("autopilot: route done");
        return;
    }
    phase_ = NeedsStop(route[std::size_t(leg)]) ? Phase::Stopping : Phase::Actions;
}

Autopilot::Step Autopilot::RunAction(eng::CarController& car, const std::string& action) {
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
    if (action == "brake") return std::fabs(car.speed()) / 3.6f <= kStandstill ? Step::Done : Step::Busy;

    if (action == "start" || action == "hook") {
        const char* name = action == "start" ? "startenginebutton" : "hookbutton";
        eng::GameObject* go = Showing(name);
        eng::Button* button = go ? go->GetComponent<eng::Button>() : nullptr;
        if (button && button->clickable()) {
            button->Click();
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
        slider->setValue(power ? (action == "power on" ? 1.0f : 0.0f) : gear * 0.5f);
        return Step::Done;
    }
    eng::Log::warning("autopilot: unknown action '" + action + "'");
    return Step::Done;
}

void Autopilot::Drive(eng::CarController& car) {
    const RouteLeg& leg = route[std::size_t(leg_)];
    const eng::Transform& t = car.transform();
    const glm::vec3 at = t.position();
    const glm::vec3 a = LegStart(leg_), b = ToWorld(leg.to);

    glm::vec2 d = Flat(b - a);
    float len2 = glm::dot(d, d);
    float progress = len2 > 1e-6f ? glm::dot(Flat(at - a), d) / len2 : 1.0f;
    float distance = glm::length(Flat(b - at));
    const bool stopsThere = EndsStopped(leg_);
    if (progress >= 1 || distance < (stopsThere ? stopRadius : arriveRadius)) {
        BeginLeg(leg_ + 1);
        if (phase_ == Phase::Driving || phase_ == Phase::Actions) return;  // next frame drives on
        HoldStill(car);
        return;
    }

    const bool backwards = leg.speed < 0;
    // Pure pursuit steers the rear axle, the point that the truck turns about either way.
    const glm::vec2 axles = AxleSpan(car);
    const glm::vec3 rear = at + t.forward() * axles.x;
    const float ahead = std::clamp(std::fabs(car.speed()) / 3.6f + 2.5f, 3.5f, lookahead);
    const glm::vec3 aim = AimPoint(rear, leg_, ahead);
    const float steer = PursuitSteer(rear, t.rotation(), aim, backwards, axles.y - axles.x, SteerLimit(car));

    // The speed to hold: the leg's, slower into a stop and round a tight turn.
    float target = std::fabs(leg.speed);
    if (stopsThere)
        target = std::min(target, std::sqrt(2 * stopDecel * std::max(0.0f, distance - 0.3f)) + 0.3f);
    glm::vec3 local = glm::inverse(t.rotation()) * (aim - rear);
    float along = backwards ? -local.z : local.z;
    float cosine = along / std::max(1e-3f, std::sqrt(local.x * local.x + local.z * local.z));
    target *= std::clamp(cosine, 0.4f, 1.0f);

    const float v = car.speed() / 3.6f * (backwards ? -1.0f : 1.0f);  // along the way it should go
    const float dt = eng::Time::deltaTime();
    const float err = target - v;
    float vertical = 0;
    if (v < -kStandstill - 0.2f) {
        vertical = -1;  // rolling the wrong way
        integral_ = 0;
    } else {
        // PI on the speed; the integral stops growing while the pedal is at its end.
        float u = 0.4f * err + 0.3f * integral_;
        if ((u < 1 || err < 0) && (u > -1 || err > 0))
            integral_ = std::clamp(integral_ + err * dt, -2.0f, 4.0f);
        vertical = u > 0 ? std::min(u, 1.0f) : (err < -0.5f ? std::max(u, -1.0f) : 0.0f);
    }
    if (car.useEngineHeat) {
        if (car.engineHeat > kHeatCutAbove) heatCut_ = true;
        if (car.engineHeat < kHeatResumeBelow) heatCut_ = false;
        if (heatCut_) vertical = std::min(vertical, 0.0f);
    }
    eng::Engine& e = eng::Engine::Current();
    e.input().SetAxis("Horizontal", steer);
    SetHandbrake(false);
    SetPedals(vertical, false);
}

void Autopilot::Update() {
    eng::CarController* car = eng::CarController::PlayerCar();
    if (!car || eng::Time::timeScale() == 0) return;
    if (phase_ == Phase::Boot) {
        if (firstSeen_ < 0) {
            firstSeen_ = Now();
            const eng::GameObject* frame =
                frameName.empty() ? nullptr : eng::Engine::Current().FindByName(frameName);
            const eng::Transform& pose = frame ? frame->transform() : car->transform();
            origin_ = pose.position();
            rotation_ = pose.rotation();
            std::string why = CheckRoute(route);
            if (!why.empty()) eng::Log::error("autopilot: " + why);
        }
        HoldStill(*car);
        if (Now() - firstSeen_ >= startDelay) BeginLeg(0);
        return;
    }
    switch (phase_) {
        case Phase::Stopping:
            HoldStill(*car);
            if (std::fabs(car->speed()) / 3.6f <= kStandstill) {
                phase_ = Phase::Actions;
                phaseStart_ = Now();
            }
            break;
        case Phase::Actions: {
            const RouteLeg& leg = route[std::size_t(leg_)];
            if (action_ >= leg.actions.size()) {
                phase_ = Phase::Driving;
                Drive(*car);
                break;
            }
            HoldStill(*car);
            if (RunAction(*car, leg.actions[action_]) == Step::Done) {
                ++action_;
                readyFrames_ = 0;
                phaseStart_ = Now();
            }
            break;
        }
        case Phase::Driving:
            Drive(*car);
            break;
        case Phase::Done:
            HoldStill(*car);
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
}

std::string Autopilot::Describe() const {
    static const char* phases[] = {"waiting to begin", "stopping", "running actions", "driving", "done"};
    std::string where;
    if (const eng::CarController* car = eng::CarController::PlayerCar()) {
        glm::vec3 local = glm::inverse(rotation_) * (car->transform().position() - origin_);
        char buf[96];
        std::snprintf(buf, sizeof buf, ", truck at (%.1f, %.1f), %.1f km/h", local.x, local.z, car->speed());
        where = buf;
    }
    return "leg " + std::to_string(leg_) + " of " + std::to_string(route.size()) + " (" +
           phases[int(phase_)] + ")" + where;
}
