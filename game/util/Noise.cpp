#include "game/util/Noise.h"

#include <stb_perlin.h>

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace {
// Perlin noise of three dimensions stays within about ±0.94; this maps it onto 0..1.
constexpr float kPerlinRange = 0.94f;
}  // namespace

Noise::Noise(float s) : speed(s) {
    seed.x = eng::Random::range(0.0f, 1.0f);
    seed.y = eng::Random::range(0.0f, 1.0f);
}

float Noise::Sample(glm::vec2 at) {
    const float raw = stb_perlin_noise3(at.x, at.y, 0, 0, 0, 0);
    return std::clamp(0.5f + 0.5f * raw / kPerlinRange, 0.0f, 1.0f);
}

float Noise::Update() {
    seed += glm::vec2(1, 1) * speed * eng::Time::deltaTime();
    return 2 * Sample(seed) - 1;
}
