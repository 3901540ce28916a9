#pragma once
// Shakes its object around where it stood on the first frame: a slow, wide wobble and a fast,
// small jitter on each of the two screen axes. The third axis stays put. Placed on a camera rig
// and switched on for a moment on a crash or a hard landing.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/util/Noise.h"

class CameraShake : public eng::Component {
public:
    eng::Ref<eng::Transform> myTransform;
    glm::vec3 initPos{0, 0, 0};
    float bigRadius = 3;
    float bigSpeed = 0.5f;
    float smallRadius = 0.5f;
    float smallSpeed = 2;
    std::unique_ptr<Noise> noiseBigX, noiseBigY, noiseSmallX, noiseSmallY;

    void Start() override;
    void Update() override;
};
