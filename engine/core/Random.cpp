/*
 * Draws ints and floats from a seeded generator; the static calls use the current engine's one, so
 * they share a single sequence. Bounds may come in either order.
 */
#include "engine/core/Random.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace eng {

int RandomGenerator::range(int a, int b) {
    int lo = std::min(a, b), hi = std::max(a, b);
    // An empty or one-value range returns the low bound without advancing the generator: range(3,
    // 3) is 3, while range(5, 2) draws from 2 to 4.
    if (hi - lo <= 1) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(gen_);
}

float RandomGenerator::range(float a, float b) {
    float lo = std::min(a, b), hi = std::max(a, b);
    if (lo == hi) return lo;
    // Uniform over [lo, hi]: draw on 24 bits so that both ends can come out.
    std::uniform_int_distribution<std::uint32_t> d(0, (1u << 24));
    // A draw of 8388608 gives 0.5, so range(2, 4) yields 3.
    float t = float(d(gen_)) / float(1u << 24);
    return lo + (hi - lo) * t;
}

float RandomGenerator::value() {
    return range(0.0f, 1.0f);
}

int Random::range(int a, int b) {
    return generator().range(a, b);
}
float Random::range(float a, float b) {
    return generator().range(a, b);
}
float Random::value() {
    return generator().value();
}
void Random::initState(std::uint64_t seed) {
    generator().seed(seed);
}
RandomGenerator& Random::generator() {
    return Engine::Current().random();
}

}  // namespace eng
