/*
 * Rebuilds the world rotation each frame, taking only the root's yaw.
 */
#include "game/match/KDX_ProjectorRotation.h"

#include "engine/core/Transform.h"

void KDX_ProjectorRotation::Update() {
    transform().setEulerAngles({kDown, transform().root().eulerAngles().y, 0});
}
