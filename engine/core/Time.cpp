/*
 * Reads and sets the clock of the current engine, narrowing its doubles to float on the way out.
 * Nothing is cached here, so each call needs a current engine.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

TimeState& Time::state() {
    return Engine::Current().time();
}
float Time::deltaTime() {
    const TimeState& t = state();
    return float(t.inFixedStep ? t.fixedDeltaTime : t.deltaTime);
}
float Time::unscaledDeltaTime() {
    return float(state().unscaledDeltaTime);
}
float Time::time() {
    return float(state().time);
}
float Time::unscaledTime() {
    return float(state().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return float(state().realtimeSinceStartup);
}
float Time::fixedDeltaTime() {
    return float(state().fixedDeltaTime);
}
float Time::timeScale() {
    return float(state().timeScale);
}
void Time::setTimeScale(float scale) {
    // The test is negated so that NaN, which fails every comparison, also ends up as 0.
    if (!(scale >= 0.0f)) {
        Log::warning("Time scale must be 0 or more; using 0");
        scale = 0.0f;
    }
    state().timeScale = scale;
}
std::int64_t Time::frameCount() {
    return state().frameCount;
}

}  // namespace eng
