#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"

namespace eng {

namespace {
constexpr float kMaxStep = 0.1f;  // s; a long frame does not fling the particles through the ground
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
    int n = int(std::ceil(float(std::max(count, 0)) * QualitySettings::profile().particleBudget));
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
        carry_ += rate * QualitySettings::profile().particleBudget * dt;
        while (carry_ >= 1) {
            Spawn();
            carry_ -= 1;
        }
    }
}

}  // namespace eng
