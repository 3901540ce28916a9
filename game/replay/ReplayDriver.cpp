/*
 * Forwards each Update to the engine, which plays the published input.
 */
#include "game/replay/ReplayDriver.h"

#include "engine/core/Engine.h"

void ReplayDriver::Update() {
    eng::Engine::Current().PlayPublishedInput();
}
