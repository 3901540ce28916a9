#pragma once
// Game time. `Time::` forwards to the current engine's clock.
#include <cstdint>

namespace eng {

struct TimeState {
    double time = 0;                      // game time since start, scaled (s)
    double unscaledTime = 0;              // frame-clock time since start (s)
    double realtimeSinceStartup = 0;      // real time since start; the fixed frame clock in headless runs (s)
    double deltaTime = 0;                 // this frame's game-time step (s), 0 while the scale is 0
    double unscaledDeltaTime = 0;         // this frame's clock step (s)
    double timeScale = 1;                 // 0 pauses game time; 1 is normal speed
    double fixedDeltaTime = 0.02;         // physics step (s of game time)
    double fixedTime = 0;                 // game time of the last fixed step (s)
    double maximumDeltaTime = 1.0 / 3.0;  // a longer frame is cut to this (s)
    std::int64_t frameCount = 0;          // frames started
    bool inFixedStep = false;             // while FixedUpdate and the physics step run
};

class Time {
public:
    static float deltaTime();  // the fixed step inside FixedUpdate, as the game expects
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);  // negative values are clamped to 0
    static std::int64_t frameCount();
    static TimeState& state();
};

}  // namespace eng
