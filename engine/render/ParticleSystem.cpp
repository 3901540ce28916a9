#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"

namespace eng {

namespace {
constexpr float kMaxStep = 0.1f;  // s; a long frame does not fling the particles through the ground
// s of a frame that a rate may spawn for: a slow window (5 to 10 frames a second) gets its full
// share, a hitch of a second or more (a scene load) does not spill out a cloud at once.
constexpr float kMaxEmitSpan = 0.5f;
// Slack for the rounding of a budget share: a whole number of particles comes out whole.
constexpr float kWholeSlack = 1e-4f;
}

float ParticleSystem::Random01() {
    // xorshift: each emitter has its own, so the scene's random generator stays the game's.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return float(seed_ & 0xffffffu) / float(0xffffff);
}

void ParticleSystem::OnDisable() {
    if (destroying() || gameObject().destroying() || !gameObject().activeInHierarchy()) listing_.Leave();
}

int ParticleSystem::budget() const {
    return std::max(0, int(std::round(float(maxParticles) * QualitySettings::profile().particleBudget)));
}

void ParticleSystem::Spawn() {
    if (int(particles_.size()) >= budget()) return;
    const Transform& t = transform();
    glm::vec3 dir =
        glm::normalize(t.TransformDirection(glm::length(direction) > 0 ? direction : glm::vec3(0, 1, 0)));
    glm::vec3 jitter{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
    glm::vec3 v = glm::normalize(dir + jitter * spread * 1.5f + glm::vec3(1e-4f));
    Particle p;
    p.position = t.position();
    p.velocity = v * speed * (0.6f + 0.8f * Random01()) + inheritVelocity;
    p.lifetime = lifetime * (0.7f + 0.6f * Random01());
    p.size = startSize * (0.8f + 0.4f * Random01());
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    // The budget's share of a burst, with the fraction owed to the next one: rounding each small
    // burst up would give a quarter budget the whole amount at 60 bursts a second and a quarter
    // of it at 15 bursts of four.
    burstCarry_ += float(std::max(count, 0)) * QualitySettings::profile().particleBudget;
    const int n = int(burstCarry_ + kWholeSlack);
    burstCarry_ = std::max(0.0f, burstCarry_ - float(n));
    for (int i = 0; i < n; ++i) Spawn();
}

void ParticleSystem::LateUpdate() {
    float dt = std::min(float(Time::deltaTime()), kMaxStep);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.velocity *= std::max(0.0f, 1 - drag * dt);
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (emitting && rate > 0) {
        const float span = std::min(float(Time::deltaTime()), kMaxEmitSpan);
        carry_ += rate * QualitySettings::profile().particleBudget * span;
        while (carry_ >= 1) {
            Spawn();
            carry_ -= 1;
        }
    }
}

}  // namespace eng
