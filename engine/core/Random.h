#pragma once
// One seeded generator per run (`--seed`, tests). `range(int, int)` excludes the upper bound,
// `range(float, float)` includes it.
#include <cstdint>
#include <random>

namespace eng {

class RandomGenerator {
private:
    std::mt19937_64 gen_;
    std::uint64_t seed_;

public:
    explicit RandomGenerator(std::uint64_t seed = 1) : gen_(seed), seed_(seed) {}
    void seed(std::uint64_t s) {
        gen_.seed(s);
        seed_ = s;
    }
    std::uint64_t currentSeed() const { return seed_; }
    int range(int minInclusive, int maxExclusive);
    float range(float minInclusive, float maxInclusive);
    float value();  // 0..1 inclusive
    std::mt19937_64& engine() { return gen_; }
};

class Random {
public:
    static int range(int minInclusive, int maxExclusive);
    static float range(float minInclusive, float maxInclusive);
    static float value();
    static void initState(std::uint64_t seed);
    static RandomGenerator& generator();
};

}  // namespace eng
