#pragma once
// A smooth random signal from -1 to 1: 2-D Perlin noise sampled along a diagonal that moves with
// game time, so the value drifts from frame to frame instead of jumping.
#include <glm/glm.hpp>

class Noise {
public:
    glm::vec2 seed{0, 0};  // where the walk through the noise field is
    float speed = 1;       // noise units per second

    // The seed is two independent random values from 0 to 1.
    explicit Noise(float speed);
    // The next value, -1..1, after moving the seed by this frame's time.
    float Update();
    // The noise field itself, 0..1.
    static float Sample(glm::vec2 at);
};
