#include "game/autopilot/HighwayAutopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/vehicle/CarController.h"
#include "game/match/KDX_CoinsPooling.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/match/KDX_TrafficCarController.h"
#include "game/match/KDX_TrafficPooling.h"

namespace {

constexpr float kClosed = -std::numeric_limits<float>::infinity();
constexpr float kPredict = 1.0f;     // s ahead that a car's sideways drift is projected
constexpr float kSweepTime = 1.6f;   // s a move across to another line takes, about
constexpr float kSweepSlope = 1.6f;  // m of room ahead per metre still to go sideways, at low speed
constexpr float kSweepSpare = 1.5f;  // m kept besides
constexpr float kFollowGain = 0.6f;  // m/s of speed allowed per metre of gap beyond the follow gap
constexpr float kSameLine = 0.3f;    // m: two lines this close are one
constexpr float kOffRoad = 6.6f;     // m from the centre line: no line beyond it
constexpr float kLaneBonus = 4;      // a lane's centre is a little more comfortable than a shave line
constexpr float kShaveBonus = 100;
constexpr float kCoinBonus = 30;
constexpr float kBatteryEnergy = 33;  // what a battery refills
constexpr float kBatteryWorth = 6;    // score per point of energy a battery would refill
constexpr float kBatteryLow = 40;     // below this the battery is worth twice as much
constexpr float kBatteryReach = 200;  // m: batteries are worth a longer look ahead
constexpr float kNowMargin = 0.1f;     // m either side of the truck for the car ahead of it now
constexpr float kLeavingGap = 4;       // m behind that car while moving out from behind it
constexpr float kPickupHalf = 0.9f;    // m: half the side of a pickup's trigger
constexpr float kPickupMargin = 0.75f;  // m kept inside it: the truck's line is never exact
constexpr float kPickupFade = 0.4f;    // m over which a pickup's worth fades out beyond that
constexpr float kMoveCost = 3;        // per metre of sideways move
constexpr float kSpeedWeight = 2.5f;
constexpr float kBoxedSpeed = 2;             // m/s: crawling behind a jam counts as boxed in
constexpr float kBoxedWait = 1.0f;           // s stopped with nowhere to go before backing up
constexpr float kBackingTime = 4.0f;         // s of backing up, at most, before looking again
constexpr float kBackOffGap = 12;            // m bumper to bumper that backing up makes
constexpr float kRearThreat = 80;            // score lost by a line with a car closing fast from behind
constexpr float kMaxLateralAccel = 9;        // m/s² of turning the steering asks for, at most
constexpr float kGravity = 9.81f;
constexpr float kRollShare = 0.7f;           // of the pull at which a truck's inner wheels would lift
constexpr float kPursuitBelow = 4;           // m/s: slower than this it steers for a point ahead
constexpr float kLineGain = 2.5f;            // m/s of sideways speed per metre still to go
constexpr float kStopShare = 0.5f;           // of the pull it may take to stop sideways at the line
constexpr float kDriftGain = 6.0f;           // m/s² of sideways pull per m/s of sideways speed wanted
constexpr float kStiffWheel = 0.5f;         // m: wheels up to this radius take the full gain
constexpr float kMaxDrift = 5;               // m/s sideways, at most
constexpr float kDriftPerSpeed = 0.6f;       // and at most this share of the speed along the road
constexpr float kBrakeSteerTradeoff = 1.2f;  // brake given up per unit of steering
constexpr float kApproachGain = 0.7f;  // m/s of extra closing speed per metre still to go to a shaved car

float Bounded(const std::vector<float>& lanes, float x) {
    if (lanes.empty()) return x;
    return std::clamp(x, lanes.front() - 0.6f, lanes.back() + 0.6f);
}

}  // namespace

HighwayAutopilot::Choice HighwayAutopilot::Score(const Self& self, const std::vector<Mover>& movers,
                                                 const std::vector<Pickup>& pickups, float x, int shaving,
                                                 float cruise) {
    Choice c;
    c.x = x;
    c.shaving = shaving;
    c.score = kClosed;  // until the line is found open
    const float finalLo = x - self.halfWidth, finalHi = x + self.halfWidth;
    const bool moving = std::abs(x - self.x) > kSameLine;
    // The ground a move across newly covers, on the side it moves to.
    const float sweepLo = x > self.x ? self.x + self.halfWidth : x - self.halfWidth;
    const float sweepHi = x > self.x ? x + self.halfWidth : self.x - self.halfWidth;
    float aheadGap = kLookAhead;
    float speedCap = cruise;
    bool rearThreat = false;
    for (std::size_t i = 0; i < movers.size(); ++i) {
        const Mover& m = movers[i];
        const float dz = m.z - self.z;
        const float along = m.halfLength + self.halfLength;
        if (dz > kLookAhead) continue;
        const float gap = dz - along;  // bumper to bumper; below zero they are side by side
        const float drift = m.lateralSpeed * kPredict;
        const float lo = m.x - m.halfWidth + std::min(0.0f, drift),
                    hi = m.x + m.halfWidth + std::max(0.0f, drift);
        const bool shaved = int(i) == shaving;
        const bool beside = gap < 1.5f && dz > -along;
        if (dz <= -along) {
            // Behind: only one catching up matters, and only on the ground the move covers.
            const float catching = m.speed - self.speed;
            const float behind = -dz - along;
            if (catching > 0.5f && behind / catching < 3.0f) {
                const bool onFinal = hi + kSideMargin > finalLo && lo - kSideMargin < finalHi;
                const bool onSweep = moving && hi + kSideMargin > sweepLo && lo - kSideMargin < sweepHi;
                if ((moving && onFinal) || onSweep) return c;
                // Traffic does not slow for the player: one closing from behind is a reason to move over.
                if (onFinal) rearThreat = true;
            }
            continue;
        }
        const float closing = self.speed - m.speed;
        const float sweepMargin = shaved ? 0.02f : kSideMargin;
        if (moving && hi + sweepMargin > sweepLo && lo - sweepMargin < sweepHi) {
            // How far the truck must still go sideways for its near side to pass the car's far
            // side: a move already under way needs less room ahead than one just begun, so a truck
            // pulling out from behind a stopped car is not called back halfway.
            const float across = x > self.x ? hi + sweepMargin - (self.x - self.halfWidth)
                                            : self.x + self.halfWidth - (lo - sweepMargin);
            if (across > 0 && gap < std::max(across * kSweepSlope, closing * kSweepTime) + kSweepSpare)
                return c;  // the way across is closed
        }
        // The car ahead of the truck where it is now still has to be followed until the truck
        // is clear of it: a move across does not go through it.
        if (moving && gap > 0 && hi + kNowMargin > self.x - self.halfWidth &&
            lo - kNowMargin < self.x + self.halfWidth)
            speedCap = std::min(speedCap, m.speed + std::max(0.0f, gap - kLeavingGap) * kFollowGain);
        // A car already beside the line driven now is no reason to leave it: it is passing.
        const float margin = shaved ? 0.02f : (beside && !moving ? 0.0f : kSideMargin);
        if (hi + margin > finalLo && lo - margin < finalHi) {
            if (beside) return c;  // that line is taken right here
            aheadGap = std::min(aheadGap, gap);
            speedCap = std::min(speedCap, m.speed + std::max(0.0f, gap - kFollowGap) * kFollowGain);
        }
    }
    c.speed = std::max(0.0f, speedCap);
    c.aheadGap = aheadGap;
    c.score = aheadGap + kSpeedWeight * c.speed - kMoveCost * std::abs(x - self.x) -
              (rearThreat ? kRearThreat : 0.0f);
    if (shaving >= 0) {
        // Close in quickly, then pass kShaveClosing faster than the car: fast enough to pass
        // many cars a minute, and the line is held to a few centimetres, so touches are rare.
        const Mover& m = movers[std::size_t(shaving)];
        const float gap = std::max(0.0f, m.z - self.z - m.halfLength - self.halfLength);
        // A car on the shave line itself, level with the shaved one or just past it: the truck
        // would have to brake behind it halfway through the pass, so that pass is not there.
        if (aheadGap < gap + 2 * (m.halfLength + self.halfLength) + kFollowGap) {
            c.score = kClosed;
            return c;
        }
        const float passing = m.speed + kShaveClosing + kApproachGain * gap;
        const float most = m.speed + kMaxShaveClosing + kApproachGain * gap;
        c.speed = std::min(c.speed, std::clamp(passing, kMinShaveSpeed, std::max(kMinShaveSpeed, most)));
        // Only worth it when the shave can go fast enough for a near miss.
        if (c.speed > kMinShaveSpeed - 0.5f) c.score += kShaveBonus;
    }
    for (const Pickup& p : pickups) {
        const float dz = p.z - self.z;
        // A pickup is taken when the truck's side reaches its trigger: full worth on lines that
        // surely take it, fading to nothing at the edge, so that a line drifting by a centimetre
        // does not win or lose a whole battery at once.
        const float sure = self.halfWidth + kPickupHalf - kPickupMargin;
        const float share = std::clamp((sure - std::abs(p.x - x)) / kPickupFade + 1, 0.0f, 1.0f);
        if (dz < 4 || share <= 0) continue;
        // Past the car ahead on this line a pickup is not for this line: it means passing first.
        const float reach = p.battery ? kBatteryReach : kPickupReach;
        if (dz > reach || dz > aheadGap + self.halfLength) continue;
        if (!p.battery)
            c.score += share * kCoinBonus;
        else  // worth what it refills: the battery runs the whole match
            c.score += share * kBatteryWorth * std::min(kBatteryEnergy, 100 - self.energy) *
                       (self.energy < kBatteryLow ? 2.0f : 1.0f);
    }
    return c;
}

HighwayAutopilot::Choice HighwayAutopilot::Decide(const Self& self, const std::vector<Mover>& movers,
                                                  const std::vector<Pickup>& pickups,
                                                  const std::vector<float>& lanes, float current,
                                                  float cruise) {
    struct Line {
        float x;
        int shaving;
        float bonus;
    };
    std::vector<Line> lines;
    for (float lane : lanes) lines.push_back({lane, -1, kLaneBonus});
    for (std::size_t i = 0; i < movers.size(); ++i) {
        const Mover& m = movers[i];
        const float dz = m.z - self.z;
        if (dz < -(m.halfLength + self.halfLength) || dz > kShaveReach) continue;
        if (m.speed + kMaxShaveClosing < kMinShaveSpeed) continue;  // too slow to shave safely
        for (float side : {-1.0f, 1.0f}) {
            const float x = m.x + side * (m.halfWidth + self.halfWidth + kShaveGap);
            if (std::abs(x) <= kOffRoad) lines.push_back({x, int(i), 0});
        }
    }
    // Never leave a shave while the car is still beside: turning away swings the tail into it.
    for (std::size_t i = 0; i < movers.size(); ++i) {
        const Mover& m = movers[i];
        const float along = m.halfLength + self.halfLength;
        const float dz = m.z - self.z;
        if (dz <= -along - 0.5f || dz >= along) continue;
        for (float side : {-1.0f, 1.0f}) {
            const float x = m.x + side * (m.halfWidth + self.halfWidth + kShaveGap);
            if (std::abs(x - current) > kSameLine) continue;
            Choice hold = Score(self, movers, pickups, x, int(i), cruise);
            if (hold.score != kClosed) return hold;
        }
    }
    Choice best;
    best.x = current;
    best.speed = 0;  // nothing open: stop rather than drive into something
    float bestScore = kClosed;
    for (const Line& l : lines) {
        Choice c = Score(self, movers, pickups, Bounded(lanes, l.x), l.shaving, cruise);
        if (c.score == kClosed) continue;
        float s = c.score + l.bonus;
        if (std::abs(l.x - current) < kSameLine) s += kSwitchMargin;
        if (s > bestScore) {
            bestScore = s;
            best = c;
        }
    }
    if (bestScore == kClosed) {
        // Every line is closed: hold the line the truck is on (not the one it was heading for,
        // which is closed too) and follow whatever is ahead there. Stopping dead is the last
        // resort: the traffic behind does not slow for the truck.
        Choice keep = Score(self, movers, pickups, self.x, -1, cruise);
        best.x = self.x;
        best.speed = keep.score == kClosed ? 0.0f : keep.speed;
    }
    return best;
}

// A find over every object costs more than the rest of the step on a full road, so the player is
// kept between frames. A scene load or a respawn destroys it, which the reference sees; a hidden
// one is not driven, as the find would not see it either.
KDX_PlayerHandler* HighwayAutopilot::Player() {
    KDX_PlayerHandler* player = player_.get();
    if (player && !player->destroying() && !player->gameObject().destroying() &&
        player->gameObject().activeInHierarchy())
        return player;
    player = eng::FindObjectOfType<KDX_PlayerHandler>();
    player_ = player;
    return player;
}

void HighwayAutopilot::Update() {
    // What it writes reaches the game when its Update is over, as part of the run's record.
    eng::PublishInputOnExit publish;
    KDX_PlayerHandler* player = Player();
    eng::CarController* car = player ? player->GetComponent<eng::CarController>() : nullptr;
    if (!car) return;
    const double now = eng::Time::time();
    if (firstSeen_ < 0) firstSeen_ = now;
    if (now - firstSeen_ < startDelay) return;

    Self self;
    const eng::Transform& t = player->transform();
    self.x = t.position().x;
    self.z = t.position().z;
    if (const eng::Rigidbody* rb = player->GetComponent<eng::Rigidbody>()) self.speed = rb->velocity().z;
    for (const eng::BoxCollider* box : player->gameObject().GetComponentsInChildren<eng::BoxCollider>())
        if (!box->isTrigger) {
            const eng::Bounds b = box->bounds();
            self.halfWidth = b.extents.x;
            self.halfLength = b.extents.z;
            break;
        }
    self.energy = player->totalEnergy;

    std::vector<Mover> movers;
    std::vector<float> lanes;
    if (const KDX_TrafficPooling* pool = KDX_TrafficPooling::Instance()) {
        for (const auto& line : pool->lines)
            if (const eng::Transform* l = line.get()) lanes.push_back(l->position().x);
        for (const auto& ref : pool->_trafficCars) {
            const KDX_TrafficCarController* c = ref.get();
            if (!c || !c->gameObject().activeInHierarchy()) continue;
            const eng::BoxCollider* body = c->bodyCollider.get();
            if (!body) continue;
            const eng::Bounds b = body->bounds();
            Mover m;
            m.x = b.center.x;
            m.z = b.center.z;
            m.halfWidth = b.extents.x;
            m.halfLength = b.extents.z;
            if (const eng::Rigidbody* rb = c->rigid.get()) {
                m.speed = rb->velocity().z;
                m.lateralSpeed = rb->velocity().x;
            }
            movers.push_back(m);
        }
    }
    std::sort(lanes.begin(), lanes.end());
    std::vector<Pickup> pickups;
    if (const KDX_CoinsPooling* coins = KDX_CoinsPooling::Instance())
        for (const auto& ref : coins->pooledObjects)
            if (const eng::GameObject* p = ref.get(); p && p->activeInHierarchy())
                pickups.push_back(
                    {p->transform().position().x, p->transform().position().z, p->CompareTag("Battery")});

    if (!haveTarget_) {
        target_ = self.x;
        haveTarget_ = true;
    }
    Choice choice = Decide(self, movers, pickups, lanes, target_, cruiseSpeed);
    target_ = choice.x;
    // Boxed in at a standstill (a pile-up ahead, nothing open beside): back up until a way opens.
    const bool boxedIn = choice.speed < kBoxedSpeed && self.speed < kBoxedSpeed;
    boxedTime_ = boxedIn ? boxedTime_ + eng::Time::deltaTime() : 0.0f;
    if (boxedTime_ > kBoxedWait && now - backingSince_ > kBackingTime + kBoxedWait) backingSince_ = now;
    // Once backing, keep on until there is room to pull out round what blocks the line, not only
    // until a way across first opens: pulling out at the edge of the room closes it again.
    const Choice here = Score(self, movers, pickups, self.x, -1, cruiseSpeed);
    const bool roomy = here.score != -std::numeric_limits<float>::infinity() && here.aheadGap > kBackOffGap;
    if (now - backingSince_ < kBackingTime && !roomy) {
        eng::Engine::Current().input().SetAxis("Horizontal", 0);
        eng::Engine::Current().input().SetAxis("Vertical",
                                               -1);  // at a standstill the gearbox selects reverse
        steering_ = true;
    } else {
        Drive(*car, self, choice);
    }
}

void HighwayAutopilot::Drive(eng::CarController& car, const Self& self, const Choice& choice) {
    eng::Engine& e = eng::Engine::Current();
    const eng::Transform& t = car.transform();
    const eng::Rigidbody* body = car.GetComponent<eng::Rigidbody>();
    const float v = std::max(0.0f, self.speed);
    // The truck's own build: its wheelbase for the steering geometry, and its track and centre of
    // mass for how hard it may turn before the inner wheels lift.
    float front = -1e9f, rear = 1e9f, left = 1e9f, right = -1e9f, contact = 1e9f, wheelRadius = 0;
    for (const eng::WheelCollider* w : car.gameObject().GetComponentsInChildren<eng::WheelCollider>()) {
        const glm::vec3 local = t.InverseTransformPoint(w->transform().position());
        front = std::max(front, local.z);
        rear = std::min(rear, local.z);
        left = std::min(left, local.x);
        right = std::max(right, local.x);
        contact = std::min(contact, w->transform().position().y - w->radius);
        wheelRadius = std::max(wheelRadius, w->radius);
    }
    const float wheelbase = front > rear ? front - rear : 3.0f;
    float lateralLimit = kMaxLateralAccel;
    if (right > left && body) {
        const float comHeight = body->worldCenterOfMass().y - contact;
        if (comHeight > 0.1f)
            lateralLimit =
                std::min(lateralLimit, kRollShare * kGravity * 0.5f * (right - left) / comHeight);
    }

    float delta = 0;  // degrees of wheel angle wanted
    if (v < kPursuitBelow) {
        // Crawling (pulling out from behind a stopped car): pure pursuit of a point on the line.
        const float ahead = 7;
        const glm::vec3 local = t.InverseTransformPoint({choice.x, t.position().y, t.position().z + ahead});
        delta = glm::degrees(std::atan(2 * wheelbase * std::sin(std::atan2(local.x, local.z)) / ahead));
    } else {
        // At speed, two nested loops. The distance still to go sets a sideways speed: in
        // proportion close to the line, never more than the truck can still stop sideways from
        // before it gets there, and capped, so a long move is a steady drift and not a swerve.
        // The difference from the sideways speed the truck has now sets a sideways pull, within
        // what the truck can take without lifting its inner wheels. The inner loop is the damper:
        // the truck settles on the line instead of swinging about it.
        const float lateral = body ? body->velocity().x : 0.0f;
        const float togo = choice.x - self.x;
        const float maxDrift = std::min(kMaxDrift, kDriftPerSpeed * v);
        const float wanted = std::copysign(std::min({maxDrift, kLineGain * std::abs(togo),
                                                     std::sqrt(2 * kStopShare * lateralLimit * std::abs(togo))}),
                                           togo);
        // Tall, soft wheels answer the steering late: a loop as stiff as a pickup's swings such
        // a truck from side to side.
        const float gain =
            kDriftGain * (wheelRadius > 0 ? std::clamp(kStiffWheel / wheelRadius, 0.5f, 1.0f) : 1.0f);
        const float pull = std::clamp(gain * (wanted - lateral), -lateralLimit, lateralLimit);
        // The wheel angle that gives that pull at this speed, from the steering geometry.
        delta = glm::degrees(std::atan(wheelbase * pull / (v * v)));
    }
    if (v > 1) {
        const float limit = glm::degrees(std::atan(lateralLimit * wheelbase / (v * v)));
        delta = std::clamp(delta, -limit, limit);
    }
    const float kmh = std::abs(car.speed());
    const float blend = car.highspeedsteerAngleAtspeed > 0
                            ? std::clamp(kmh / car.highspeedsteerAngleAtspeed, 0.0f, 1.0f)
                            : 1.0f;
    const float maxSteer = car.steerAngle + (car.highspeedsteerAngle - car.steerAngle) * blend;
    const float steer = maxSteer > 0 ? std::clamp(delta / maxSteer, -1.0f, 1.0f) : 0.0f;
    const float err = choice.speed - self.speed;
    float pedal = std::clamp(err * 0.35f, -1.0f, 1.0f);
    // Hard braking while turning rolls the truck: brake less the more it steers.
    pedal = std::max(pedal, -1.0f + std::min(1.0f, std::abs(steer) * kBrakeSteerTradeoff));
    if (self.speed < 1 && pedal < 0) pedal = 0;  // braking at a standstill would select reverse
    e.input().SetAxis("Horizontal", steer);
    e.input().SetAxis("Vertical", pedal);
    steering_ = true;
}

void HighwayAutopilot::OnDisable() {
    Release();
}

void HighwayAutopilot::Release() {
    if (!steering_ || !eng::Engine::TryCurrent()) return;
    eng::Engine& e = eng::Engine::Current();
    e.input().SetAxis("Horizontal", 0);
    e.input().SetAxis("Vertical", 0);
    steering_ = false;
    e.PublishInput();
}
