#pragma once
// Jolts the chase camera when the player's vehicle takes a knock: a crash into something solid or
// a hard landing. It watches the body's change of velocity over the last tenth of a second, less
// what gravity accounts for; past a knock a driver feels, it runs the camera shake for a moment,
// strongest at the knock and fading out, harder for a harder knock. Kept small and short so that
// it reads as a jolt and never blurs the road.
#include <array>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Rigidbody;
}
class CameraShake;

class CrashJolt : public eng::Component {
public:
    static constexpr int kWindowSteps = 5;        // physics steps: 0.1 s at 0.02 s a step
    static constexpr float kKnock = 4;            // m/s of velocity change in the window: a jolt
    static constexpr float kHardestKnock = 14;    // m/s: the full jolt
    static constexpr float kMinShare = 0.3f;      // of the full jolt, for a knock just past kKnock
    static constexpr float kBigRadius = 0.22f;    // m, the full jolt's slow sway
    static constexpr float kSmallRadius = 0.07f;  // m, its fast rattle
    static constexpr float kBigSpeed = 9;         // noise speed of the sway
    static constexpr float kSmallSpeed = 28;      // noise speed of the rattle
    static constexpr float kDuration = 0.4f;  // s of real time, so a crash that ends the run still settles

    eng::Ref<CameraShake> shake;    // on the rendering camera, switched off between jolts
    eng::Ref<eng::Rigidbody> body;  // the player's; taken from the chase camera when not set

    // The strength of the jolt running now (0 when none), fading from its share of the full jolt.
    float strength() const { return strength_; }
    // The share of the full jolt the last knock set off (0 before any).
    float share() const { return peak_; }
    // The knock measured on the last physics step, m/s. What the body feels, as an accelerometer
    // would: a body resting on the ground feels its support, one g, 0.98 m/s in the window.
    float lastKnock() const { return lastKnock_; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // Starts a jolt for a knock of `knock` m/s (nothing below kKnock).
    void Knock(float knock);

private:
    std::array<glm::vec3, kWindowSteps + 1> history_{};
    int filled_ = 0;
    int head_ = 0;
    eng::Ref<eng::Rigidbody> watched_;  // reads empty once that body is gone
    float strength_ = 0;
    float peak_ = 0;
    float elapsed_ = 0;
    float lastKnock_ = 0;

    void StopShake();
};
