/*
 * Turns the object by a fixed step per Update, without frame time: 6000 degrees a second at 60
 * frames.
 */
#include "game/levels/rotate.h"

#include "engine/core/Transform.h"

void rotate::Update() {
    transform().Rotate({kDegreesPerFrame, 0, 0}, eng::Space::Self);
}
