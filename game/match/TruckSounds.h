#pragma once
// What a player hears of the truck: the engine, whose pitch follows the revs and whose loudness
// follows the throttle, in a voice of the truck's own (a bigger engine sounds deeper); a clunk on
// every gear change; the tyres on the ground, gravel, mud or water by where the truck is, louder
// with speed, and a splash as the tyres hit water; and a knock on every impact, as loud as the
// two met hard.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class AudioSource;
class CarController;
}  // namespace eng

class WheelsInWater;

class TruckSounds : public eng::Component {
public:
    enum class Surface { Gravel, Mud, Water };

    static constexpr float kIdleVolume = 0.35f;      // engine loudness with the throttle up
    static constexpr float kRevPitch = 2.6f;         // engine pitch at full revs over idle
    static constexpr float kReferenceTorque = 2000;  // N·m whose engine idles at kReferenceHz
    static constexpr float kReferenceHz = 62;        // Hz
    static constexpr float kLowestHz = 30, kHighestHz = 110;
    static constexpr float kTyreFullSpeed = 45;  // km/h at which the tyres are loudest
    static constexpr float kTyreVolume = 0.6f;   // the tyres at full speed, under the engine
    static constexpr float kImpactFloor = 1.5f;  // m/s: softer touches make no sound
    static constexpr float kImpactFull = 9;      // m/s: a knock at full loudness
    static constexpr float kGearShiftVolume = 0.7f;
    static constexpr float kSplashFloor = 1;  // m/s: slower into the water makes no splash
    static constexpr float kSplashFull = 8;   // m/s: a splash at full loudness
    // s: wheels that meet the water this close together (an axle) make one splash, not a stack
    // of the same sound that doubles its loudness and drives the mix into its limiter.
    static constexpr float kSplashTogether = 0.1f;

    // Another truck than the player's (the arena's opponents) is heard from where it is, fading
    // from kNearDistance out to kFarDistance; the player's own sounds alike wherever the camera is.
    static constexpr float kNearDistance = 6, kFarDistance = 150;  // m
    // And under the player's own: the arena's five opponents close by at full loudness drove the
    // mix into its limiter, their knocks and tyres over the player's engine.
    static constexpr float kOtherTruckLoudness = 0.35f;

    // The engine's voice at idle (Hz); 0 takes it from the engine's torque at start.
    float engineHz = 0;
    bool heardWhereItIs = false;  // set before Start
    eng::Ref<eng::CarController> car;  // found on the object when empty
    eng::Ref<eng::AudioSource> engineSource;
    eng::Ref<eng::AudioSource> tyreSource;
    eng::Ref<eng::AudioSource> effectsSource;  // gear changes and impacts
    eng::AudioClipRef gearClip, impactClip, splashClip;
    eng::Ref<WheelsInWater> water;  // found on the object when empty

    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    // Mud wins over water (a pit can be wet), water over the plain ground.
    Surface surface() const;
    // Idle voice of an engine of `torque` N·m: deeper the stronger it is.
    static float VoiceOf(float torque);

private:
    void SetTyreClip(Surface s);
    float loudness() const { return heardWhereItIs ? kOtherTruckLoudness : 1.0f; }

    int lastGear_ = 0;
    int mudVolumes_ = 0;  // mud volumes the truck is inside
    float lastSplashAt_ = -1e9f;  // game time of the last splash
    bool tyreClipSet_ = false;
    Surface tyreSurface_ = Surface::Gravel;
    eng::AudioClipRef gravelClip_, mudClip_, waterClip_;
};
