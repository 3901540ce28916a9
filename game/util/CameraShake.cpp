/*
 * Offsets the object's local position each frame by two noise signals per axis. Start records the
 * rest position and creates the four signals; Update does nothing until they exist.
 */
#include "game/util/CameraShake.h"

#include "engine/core/GameObject.h"

void CameraShake::Start() {
    myTransform = &transform();
    initPos = transform().localPosition();
    noiseBigX = std::make_unique<Noise>(bigSpeed);
    noiseBigY = std::make_unique<Noise>(bigSpeed);
    noiseSmallX = std::make_unique<Noise>(smallSpeed);
    noiseSmallY = std::make_unique<Noise>(smallSpeed);
}

void CameraShake::Update() {
    eng::Transform* t = myTransform.get();
    if (!t || !noiseBigX) return;
    // Drawn in this order: big X, small X, big Y, small Y.
    const float bigX = noiseBigX->Update();
    const float smallX = noiseSmallX->Update();
    const float bigY = noiseBigY->Update();
    const float smallY = noiseSmallY->Update();
    // Added to the fixed rest position, not the current one, so offsets never pile up. With the
    // default radii each axis stays within 3 + 0.5 = 3.5 units.
    t->setLocalPosition(initPos + glm::vec3(bigX * bigRadius + smallX * smallRadius,
                                            bigY * bigRadius + smallY * smallRadius, 0));
}
