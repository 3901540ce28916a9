/*
 * Turns driver input into motor torque, brake torque and steering angle for each wheel collider.
 * Update gathers the input unless an external driver writes it, places the wheel meshes and runs
 * the overturn watch. FixedUpdate then measures the signed road speed, lets the gearbox pick a
 * gear and shares the torque out. The two steps meet in `input` and `speed_`, so the overturn
 * watch judges by the speed of the latest physics step.
 */
#include "engine/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarSettings.h"
#include "engine/vehicle/VehicleSound.h"

namespace eng {

namespace {
constexpr float kUpshiftShare = 0.85f;    // of the maximum engine speed
constexpr float kDownshiftShare = 0.25f;  // of the range above the minimum
constexpr float kStandstill = 3;          // km/h: slow enough to change direction
constexpr float kRpmFollow = 8;           // 1/s: how fast the engine speed follows its target
PerEngine<Ref<CarController>> g_playerCar;
}  // namespace

// ---------------------------------------------------------------- overturn watch

float OverturnWatch::RollOf(const Transform& t) {
    // fmod keeps the sign of its argument, so a roll of -90 comes out as -90 and is lifted to 270;
    // the limits in Overturned need one range from 0 to 360.
    float z = t.eulerAngles().z;
    z = std::fmod(z, 360.0f);
    return z < 0 ? z + 360.0f : z;
}

bool OverturnWatch::Overturned(const Transform& t) {
    float roll = RollOf(t);
    return roll > kRollMin && roll < kRollMax;
}

bool OverturnWatch::Tick(const Transform& t, const Rigidbody* body, float speedKmh, bool enabled, float dt) {
    if (!enabled || !body || body->isKinematic) return false;
    if (std::fabs(speedKmh) >= CarSettings::Instance().overturnMaxSpeed || !Overturned(t)) return false;
    timer += dt;
    // Zeroing the timer makes the report last one call; a vehicle left lying is reported again
    // after another full reset time.
    if (timer <= CarSettings::Instance().overturnResetTime) return false;
    timer = 0;
    return true;
}

// ---------------------------------------------------------------- controller

CarController::CarController() {
    Answer("EnableController", [this] { canControl = true; });
    Answer("DisableController", [this] { canControl = false; });
    Answer("EnableEngine", [this] { StartEngine(); });
    Answer("DisableEngine", [this] { KillEngine(); });
    Answer("EnableLights", [this] { lowBeamHeadLightsOn = true; });
    Answer("Horn", [this] { VehicleSound::PlayOneShot(gameObject(), hornClip, 1); });
    Answer("EnableAccelerometer", [this] { useAccelerometerForSteering = true; });
    Answer("DisableAccelerometer", [this] { useAccelerometerForSteering = false; });
}

// The threshold is tested after this step's heating. At 61 degrees with a threshold of 60 and a
// cool rate of 20, the water takes 20 degrees per second and the constant loss another 2.
float CarController::EngineHeatStep(float heat, float rpm, float dt, float heatRate, float coolRate,
                                    float threshold) {
    heat += (rpm / 10000.0f) * heatRate * dt;
    if (heat > threshold) heat -= coolRate * dt;
    heat -= (coolRate / 10.0f) * dt;
    return heat < 15.0f ? 15.0f : std::min(heat, 120.0f);
}

void CarController::Awake() {
    if (!rigid) rigid = GetComponent<Rigidbody>();
    engineRunning = runEngineAtAwake;
    engineRPM = engineRunning ? minEngineRPM : 0;
}

void CarController::Start() {
    // A second look, for a body that was not on the object yet in Awake.
    if (!rigid) rigid = GetComponent<Rigidbody>();
}

void CarController::StartEngine() {
    if (engineRunning) return;
    engineRunning = true;
    // An engine restarted while still spinning down keeps its higher speed; otherwise it begins at
    // idle.
    engineRPM = std::max(engineRPM, minEngineRPM);
}

void CarController::KillEngine() {
    // The engine speed is left alone here and runs down to 0 in FixedUpdate.
    engineRunning = false;
}

void CarController::StartStopEngine() {
    if (engineRunning)
        KillEngine();
    else
        StartEngine();
}

void CarController::GearShiftUp() {
    // The cast to int matters: against an unsigned size, reverse (-1) would compare as a huge
    // number and the car could not shift out of it.
    if (currentGear < int(gearRatios.size()) - 1) ++currentGear;
    NGear = false;
    // The time stamp also holds the automatic gearbox off for the shifting delay after a shift by
    // hand.
    lastShift_ = Time::time();
}

void CarController::GearShiftDown() {
    if (currentGear > -1) --currentGear;
    NGear = false;
    lastShift_ = Time::time();
}

void CarController::ResetVehicle() {
    Transform& t = transform();
    // Only the heading is kept; pitch and roll go to zero. The velocities are cleared as well, or
    // the car would go on tumbling from its new pose.
    float yaw = t.eulerAngles().y;
    t.SetPositionAndRotation(t.position() + glm::vec3(0, 1.5f, 0), Transform::FromEuler({0, yaw, 0}));
    if (Rigidbody* rb = rigid.get()) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
    }
}

// The cached car is checked again on each call, because its tag or active state may have changed
// since. The scene is searched only when that check fails.
CarController* CarController::PlayerCar() {
    Ref<CarController>& cached = g_playerCar.get();
    if (CarController* c = cached.get())
        if (c->isActiveAndEnabled() && c->CompareTag("Player")) return c;
    cached.reset();
    for (CarController* c : FindObjectsOfType<CarController>())
        if (c->CompareTag("Player") && c->isActiveAndEnabled()) {
            cached = c;
            return c;
        }
    return nullptr;
}

float CarController::SteerAngleNow() const {
    // With the defaults, 50 km/h gives t = 0.5 and 40 + (15 - 40) * 0.5 = 27.5 degrees. A
    // reference speed of zero or less would break the division, so it selects the high-speed angle
    // outright.
    float t = highspeedsteerAngleAtspeed > 0
                  ? std::clamp(std::fabs(speed_) / highspeedsteerAngleAtspeed, 0.0f, 1.0f)
                  : 1;
    return steerAngle + (highspeedsteerAngle - steerAngle) * t;
}

void CarController::Update() {
    if (!externalController) {
        bool tilt = useAccelerometerForSteering ||
                    CarSettings::Instance().controllerType == ControllerType::Accelerometer;
        input = ReadPlayerInput(tilt);
    }
    for (CarWheel& w : wheels) {
        WheelCollider* wc = w.collider.get();
        Transform* model = w.model.get();
        if (!wc || !model) continue;
        glm::vec3 p;
        glm::quat q;
        wc->GetWorldPose(p, q);
        model->SetPositionAndRotation(p, q);
    }
    if (overturn.Tick(transform(), rigid.get(), speed_, autoReset, Time::deltaTime())) {
        if (onOverturned)
            onOverturned(*this);
        else
            ResetVehicle();
    }
}

void CarController::UpdateGearbox(float wheelRpmFromSpeed) {
    if (!automaticGear || NGear || gearRatios.empty()) return;
    const DriverInput& in = input;
    // Reverse is dealt with and left first, since -1 must never reach the gearRatios index below.
    if (currentGear == -1) {
        if (!semiAutomaticGear && speed_ > -kStandstill && in.throttle > 0.1f && in.brake < 0.05f)
            currentGear = 0;
        return;
    }
    if (!semiAutomaticGear && speed_ < kStandstill && in.brake > 0.1f && in.throttle < 0.05f) {
        currentGear = -1;
        return;
    }
    // Only shifts between forward gears wait for the delay; the changes of direction above have
    // already returned.
    if (Time::time() - lastShift_ < CarSettings::Instance().gearShiftingDelay) return;
    // With the defaults it shifts up above 5950 rpm and down below 1000 + 6000 * 0.25 = 2500.
    // Going from first to second at 5950 lands at 5950 * 2.6 / 4 = 3867 rpm, well clear of the
    // downshift point, so the gears don't hunt.
    float rpm = std::fabs(wheelRpmFromSpeed) * gearRatios[std::size_t(currentGear)] * finalRatio;
    if (rpm > maxEngineRPM * kUpshiftShare && currentGear < int(gearRatios.size()) - 1) {
        ++currentGear;
        lastShift_ = Time::time();
    } else if (rpm < minEngineRPM + (maxEngineRPM - minEngineRPM) * kDownshiftShare && currentGear > 0) {
        --currentGear;
        lastShift_ = Time::time();
    }
}

void CarController::FixedUpdate() {
    Rigidbody* rb = rigid.get();
    if (!rb) return;
    const float dt = Time::fixedDeltaTime();
    // Metres per second times 3.6 gives km/h; rolling backwards makes it negative, which the
    // gearbox and the reverse limit rely on.
    speed_ = glm::dot(rb->velocity(), transform().forward()) * 3.6f;
    // Without control the pedals are released and the handbrake is fully on, so the car is held by
    // its rear wheels.
    DriverInput in = canControl ? input : DriverInput{0, 0, 0, 1};

    auto powered = [&](const CarWheel& w) {
        switch (driveLayout) {
            case DriveLayout::FWD:
                return w.front;
            case DriveLayout::RWD:
                return !w.front;
            default:
                return true;
        }
    };
    // The starting radius stands in when no driven wheel has a collider, which keeps the divisions
    // below from dividing by zero.
    float wheelRpm = 0, radius = 0.4f;
    int poweredCount = 0, fronts = 0, rears = 0;
    for (const CarWheel& w : wheels) {
        WheelCollider* wc = w.collider.get();
        if (!wc) continue;
        (w.front ? fronts : rears)++;
        if (!powered(w)) continue;
        wheelRpm += wc->rpm();
        radius = wc->radius;
        ++poweredCount;
    }
    // With no driven wheel to average, the rpm comes from road speed: 36 km/h is 10 m/s, and at a
    // radius of 0.4 m that is 25 rad/s or about 239 rpm.
    if (poweredCount > 0)
        wheelRpm /= float(poweredCount);
    else
        wheelRpm = speed_ / 3.6f / radius * 60.0f / (2.0f * glm::pi<float>());

    // The gearbox and the rev limit go by road speed. A driven wheel that spins on a steep climb,
    // or hangs in the air over a crest, revs the engine; shifting up or cutting the drive on it
    // would take away the pull the truck needs to get up.
    const float roadWheelRpm = speed_ / 3.6f / radius * 60.0f / (2.0f * glm::pi<float>());
    // This must come before the gear is read below, so that a shift takes effect in the same step.
    if (canControl) UpdateGearbox(roadWheelRpm);
    int gear = std::clamp(currentGear, -1, int(gearRatios.size()) - 1);
    // Reverse has no ratio of its own and borrows first gear's; an empty gear list counts as 1.
    float ratio = gearRatios.empty() ? 1.0f : gearRatios[std::size_t(std::max(gear, 0))];
    bool reverse = gear == -1;
    // Fully automatic, reverse was chosen with the brake and is driven with it.
    bool brakeDrives = reverse && automaticGear && !semiAutomaticGear;
    float drive = brakeDrives ? in.brake : in.throttle;
    // The pedals swap here, so the throttle slows a car rolling backwards until UpdateGearbox puts
    // it in first near a standstill.
    float braking = brakeDrives ? in.throttle : in.brake;

    // Engine speed: free in neutral, tied to the wheels through the gear otherwise.
    float target = 0;
    if (engineRunning) {
        float fromWheels = std::fabs(wheelRpm) * ratio * finalRatio;
        target = NGear ? minEngineRPM + drive * (maxEngineRPM - minEngineRPM)
                       : std::clamp(fromWheels, minEngineRPM, maxEngineRPM);
    }
    // Closes a fixed share of the gap each step, 16 % at a step of 0.02 s; the clamp stops a long
    // step from overshooting the target.
    engineRPM += (target - engineRPM) * std::clamp(kRpmFollow * dt, 0.0f, 1.0f);

    float total = 0;
    if (engineRunning && !NGear && !gearRatios.empty()) {
        float fromRoad = std::fabs(roadWheelRpm) * ratio * finalRatio;
        // Past a limit only the drive is cut, and the car coasts; no brake is applied.
        bool limited = fromRoad >= maxEngineRPM || (!reverse && speed_ > maxspeed) ||
                       (reverse && -speed_ > maxReverseSpeed);
        // Second gear at full throttle gives 2000 * 2.6 / 4 = 1300 N·m with the defaults.
        if (!limited) total = engineTorque * drive * (ratio / gearRatios.front()) * (reverse ? -1.0f : 1.0f);
    }
    // Share the torque out by the layout; a layout without wheels of its kind drives them all.
    float frontShare = 0, rearShare = 0;
    switch (driveLayout) {
        case DriveLayout::FWD:
            frontShare = 1;
            break;
        case DriveLayout::RWD:
            rearShare = 1;
            break;
        case DriveLayout::AWD: {
            // Shares follow the wheel count, so each wheel pulls alike: two front and four rear
            // give 1/3 and 2/3, a sixth per wheel.
            float n = float(std::max(1, fronts + rears));
            frontShare = float(fronts) / n;
            rearShare = float(rears) / n;
            break;
        }
        case DriveLayout::BIASED:
            frontShare = kBiasedFrontShare, rearShare = 1 - kBiasedFrontShare;
            break;
    }
    if (fronts == 0) rearShare += frontShare, frontShare = 0;
    if (rears == 0) frontShare += rearShare, rearShare = 0;
    float steer = in.steer * SteerAngleNow();
    for (CarWheel& w : wheels) {
        WheelCollider* wc = w.collider.get();
        if (!wc) continue;
        float share =
            w.front ? frontShare / float(std::max(1, fronts)) : rearShare / float(std::max(1, rears));
        wc->motorTorque = total * share;
        // Brake torque goes to each wheel in full, unlike the motor torque, which is divided.
        wc->brakeTorque = braking * brakeTorque + (w.front ? 0.0f : in.handbrake * handbrakeTorque);
        wc->steerAngle = w.front ? steer : 0.0f;
    }

    // Uses the engine speed just updated. While the model is off the heat stays at its last value.
    if (useEngineHeat)
        engineHeat = EngineHeatStep(engineHeat, engineRPM, dt, engineHeatRate, engineCoolRate,
                                    engineCoolingWaterThreshold);
}

}  // namespace eng
