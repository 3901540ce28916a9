/*
 * Keeps its own copy of the angles from Start on and writes that back.
 */
#include "game/util/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rotate::Start() {
    angle = transform().eulerAngles();
}

void Rotate::Update() {
    angle.y += kDegreesPerSecond * eng::Time::deltaTime();
    transform().setEulerAngles(angle);
}
