/*
 * Turns the state of the truck's engine, wheels, water contact and collisions into sound through
 * an engine loop, a tyre loop and a source for one-shots. Start fills in the references and clips
 * left empty and wires the splash to the water component's event. Update then sets the loops'
 * pitch and volume each frame and picks the tyre clip from the surface, which depends on the mud
 * count kept by the trigger callbacks and on the wet wheels. Gear changes, splashes and impacts go
 * out as one-shots.
 */
#include "game/match/TruckSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/vehicle/CarController.h"
#include "game/levels/mudDetectorScript.h"
#include "game/match/WheelsInWater.h"

namespace {
constexpr float kEngineClipLength = 1;  // s; loops
constexpr float kTyreClipLength = 1;    // s; loops
constexpr float kGravelHz = 200, kMudHz = 70, kWaterHz = 120;

eng::AudioClipRef Clip(const std::string& name, const char* voice, float seconds, float hz) {
    auto c = std::make_shared<eng::AudioClip>(name, seconds);
    c->voice = voice;
    c->pitchHz = hz;
    return c;
}

// The source sits on a new child object and starts at zero volume, so a loop stays silent until
// Update sets its loudness.
eng::AudioSource& Loop(eng::GameObject& owner, const char* name, bool placed) {
    eng::GameObject& go = eng::GameObject::Create(name);
    go.transform().SetParent(&owner.transform(), false);
    auto& s = go.AddComponent<eng::AudioSource>();
    s.loop = true;
    s.volume = 0;
    if (placed) {
        s.spatialBlend = 1;
        s.minDistance = TruckSounds::kNearDistance;
        s.maxDistance = TruckSounds::kFarDistance;
    }
    return s;
}

bool IsMud(eng::Collider& c) {
    return c.gameObject().GetComponent<mudDetectorScript>() != nullptr;
}
}  // namespace

// Pitch falls with the square root of torque: 8000 gives 62 * sqrt(2000 / 8000) = 31 Hz, while 500
// gives 124, clamped to 110. Zero or negative torque takes the reference voice, which also keeps
// the division valid.
float TruckSounds::VoiceOf(float torque) {
    if (torque <= 0) return kReferenceHz;
    return std::clamp(kReferenceHz * std::sqrt(kReferenceTorque / torque), kLowestHz, kHighestHz);
}

void TruckSounds::Start() {
    if (!car) car = GetComponent<eng::CarController>();
    eng::CarController* c = car.get();
    if (engineHz <= 0) engineHz = VoiceOf(c ? c->engineTorque : kReferenceTorque);
    if (!engineSource) {
        eng::AudioSource& s = Loop(gameObject(), "EngineSound", heardWhereItIs);
        s.clip = Clip(gameObject().name() + "Engine", "engine", kEngineClipLength, engineHz);
        engineSource = &s;
    }
    if (!tyreSource) tyreSource = &Loop(gameObject(), "TyreSound", heardWhereItIs);
    if (!effectsSource) {
        // One-shots go out on their own source, so stopping the engine's loop never cuts them.
        eng::AudioSource& s = Loop(gameObject(), "TruckEffects", heardWhereItIs);
        s.loop = false;
        // Update never sets this source's volume, so the lower loudness of another truck has to be
        // applied here.
        s.volume = loudness();
        effectsSource = &s;
    }
    gravelClip_ = Clip("TyresGravel", "gravel", kTyreClipLength, kGravelHz);
    mudClip_ = Clip("TyresMud", "mudtyres", kTyreClipLength, kMudHz);
    waterClip_ = Clip("TyresWater", "watertyres", kTyreClipLength, kWaterHz);
    if (!splashClip) splashClip = Clip("Splash", "splash", 0.5f, 90);
    if (!water) water = GetComponent<WheelsInWater>();
    if (WheelsInWater* w = water.get()) {
        eng::Ref<TruckSounds> self = this;
        w->onWheelEntersWater.Subscribe([self](glm::vec3, float speed) {
            TruckSounds* live = self.get();
            if (!live || speed < kSplashFloor || !live->splashClip) return;
            const float now = eng::Time::time();
            // A second wheel going in 0.05 s after the last splash stays silent. The time moves on
            // only when an entry passes this test, so a steady run of entries still splashes about
            // every 0.1 s.
            if (now - live->lastSplashAt_ < kSplashTogether) return;
            live->lastSplashAt_ = now;
            if (eng::AudioSource* fx = live->effectsSource.get())
                fx->PlayOneShot(live->splashClip, std::clamp(speed / kSplashFull, 0.1f, 1.0f));
        });
    }
    if (!gearClip) gearClip = Clip("GearShift", "gearshift", 0.18f, 180);
    if (!impactClip) impactClip = Clip("Impact", "impact", 0.45f, 70);
    // Starting from the car's present gear keeps the first Update from playing a shift that never
    // happened.
    lastGear_ = c ? c->currentGear : 0;
}

void TruckSounds::SetTyreClip(Surface s) {
    eng::AudioSource* tyres = tyreSource.get();
    // An unchanged surface returns early, so the loop is not restarted every frame. tyreClipSet_
    // lets the first call through even though tyreSurface_ already starts as Gravel.
    if (!tyres || (tyreClipSet_ && tyreSurface_ == s)) return;
    tyres->clip = s == Surface::Mud ? mudClip_ : s == Surface::Water ? waterClip_ : gravelClip_;
    tyreSurface_ = s;
    tyreClipSet_ = true;
    tyres->Play();
}

void TruckSounds::Update() {
    eng::CarController* c = car.get();
    if (!c) return;
    // A stopped game (paused, won, failed) stops the truck's loops; its one-shots play out.
    const bool stopped = eng::Time::timeScale() <= 0;
    if (eng::AudioSource* engine = engineSource.get()) {
        if (c->engineRunning && !engine->isPlaying()) engine->Play();
        if (!c->engineRunning && engine->isPlaying()) engine->Stop();
        // The span is at least 1, so equal minimum and maximum RPM cannot divide by zero. Halfway
        // between them revs is 0.5 and the pitch 1 + 0.5 * 1.6 = 1.8.
        const float span = std::max(1.0f, c->maxEngineRPM - c->minEngineRPM);
        const float revs = std::clamp((c->engineRPM - c->minEngineRPM) / span, 0.0f, 1.0f);
        engine->pitch = 1 + revs * (kRevPitch - 1);
        engine->volume = stopped ? 0
                                 : loudness() * (kIdleVolume + (1 - kIdleVolume) *
                                                                   std::clamp(c->input.throttle, 0.0f, 1.0f));
    }
    if (c->engineRunning && c->currentGear != lastGear_ && gearClip)
        if (eng::AudioSource* fx = effectsSource.get()) fx->PlayOneShot(gearClip, kGearShiftVolume);
    // Stored even when no clunk played, so a gear changed with the engine off is not heard once it
    // starts.
    lastGear_ = c->currentGear;

    SetTyreClip(surface());
    if (eng::AudioSource* tyres = tyreSource.get()) {
        bool grounded = false;
        eng::WheelHit hit;
        for (const eng::CarWheel& w : c->wheels)
            if (eng::WheelCollider* wc = w.collider.get()) grounded = grounded || wc->GetGroundHit(hit);
        // Reversing counts like driving forwards. At 22.5 km/h the share is 0.5, so a grounded
        // player's truck gets volume 0.3 and pitch 1.
        const float share = std::clamp(std::abs(c->speed()) / kTyreFullSpeed, 0.0f, 1.0f);
        tyres->volume = grounded && !stopped ? loudness() * share * kTyreVolume : 0;
        tyres->pitch = 0.8f + 0.4f * share;
    }
}

TruckSounds::Surface TruckSounds::surface() const {
    if (mudVolumes_ > 0) return Surface::Mud;
    const WheelsInWater* w = water.get();
    return w && w->wheelsInWater() > 0 ? Surface::Water : Surface::Gravel;
}

void TruckSounds::OnTriggerEnter(eng::Collider& other) {
    // A count, not a flag: leaving one of two overlapping mud volumes still leaves the truck in
    // mud.
    if (IsMud(other)) ++mudVolumes_;
}

void TruckSounds::OnTriggerExit(eng::Collider& other) {
    // Stops at zero, since a negative count would hide the next mud volume entered.
    if (IsMud(other)) mudVolumes_ = std::max(0, mudVolumes_ - 1);
}

void TruckSounds::OnCollisionEnter(const eng::Collision& collision) {
    const float hard = glm::length(collision.relativeVelocity);
    // Above the floor loudness grows with the closing speed: 4.5 m/s plays at 0.5, and 9 m/s or
    // more at 1.
    if (hard < kImpactFloor || !impactClip) return;
    if (eng::AudioSource* fx = effectsSource.get())
        fx->PlayOneShot(impactClip, std::clamp(hard / kImpactFull, 0.1f, 1.0f));
}
