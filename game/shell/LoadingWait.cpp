/*
 * Adds up frame times, one frame per pass, until the requested seconds are reached.
 */
#include "game/shell/LoadingWait.h"

#include "engine/core/Time.h"

eng::Routine LoadingWait(float seconds) {
    double waited = 0;
    // The small tolerance keeps rounding in the sum from costing an extra frame.
    while (waited < seconds - 1e-6) {
        co_await eng::NextFrame{};
        waited += eng::Time::timeScale() > 0 ? eng::Time::deltaTime() : eng::Time::unscaledDeltaTime();
    }
}
