/*
 * Passes a target of 600 frames per second to the engine, once, in Start.
 */
#include "game/util/FRAMERATE.h"

#include "engine/services/Application.h"

void FRAMERATE::Start() {
    eng::Application::setTargetFrameRate(kTargetFrameRate);
}
