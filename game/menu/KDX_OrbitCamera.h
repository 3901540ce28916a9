#pragma once
// The showroom camera: circles its target on its own, easing towards the target angles.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class KDX_OrbitCamera : public eng::Component {
public:
    eng::Ref<eng::Transform> target;  // the point circled
    float distance = 10;              // m from the target
    float xSpeed = 5;                 // extra yaw per frame, in fiftieths of a degree
    float ySpeed = 120;               // kept for the scene; no behaviour
    float yMinLimit = -20;            // lowest pitch, degrees
    float yMaxLimit = 80;             // highest pitch, degrees
    float x = 0;                      // target yaw, degrees
    float y = 0;                      // target pitch, degrees
    float smoothX = 0;                // applied yaw, degrees
    float smoothY = 0;                // applied pitch, degrees

    static constexpr float kAutoOrbitDegreesPerSecond = 20;
    static constexpr float kXSpeedScale = 0.02f;  // degrees per frame for each unit of xSpeed
    static constexpr float kSmoothing = 5;        // per second

    void Start() override;
    void LateUpdate() override;

    // Brings an angle into (-360, 360] once, then clamps it to [min, max].
    static float ClampAngle(float angle, float min, float max);
};
