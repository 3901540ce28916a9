#pragma once
// Puffs of mud, dust, smoke, spray and sparks: an emitter that spawns short-lived particles at its
// object (by rate, or in bursts), moves them under gravity and drag, and hands them to the
// renderer as soft round sprites that grow and fade. The quality level's particle budget scales
// every emitter; headless the particles are simulated all the same, so a test can count them.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RenderRegistry.h"

namespace eng {

struct Particle {
    glm::vec3 position{0};
    glm::vec3 velocity{0};
    float age = 0;       // s
    float lifetime = 1;  // s
    float size = 0.3f;   // m across at birth
};

class ParticleSystem : public Component {
public:
    float rate = 0;  // particles a second while emitting; 0: bursts only
    bool emitting = true;
    int maxParticles = 200;           // before the quality budget
    float lifetime = 1.2f;            // s, each particle lives 0.7x..1.3x this
    float startSize = 0.3f;           // m
    float endSize = 1.0f;             // m, at the end of its life
    float speed = 2;                  // m/s along `direction`, with `spread`
    glm::vec3 direction{0, 1, 0};     // local to the object
    float spread = 0.4f;              // 0: straight along the direction, 1: any way ahead of it
    glm::vec3 gravity{0, -9.81f, 0};  // m/s2, world
    float drag = 1;                   // 1/s
    glm::vec4 startColor{0.4f, 0.32f, 0.22f, 0.8f};
    glm::vec4 endColor{0.45f, 0.38f, 0.3f, 0};
    glm::vec3 inheritVelocity{0};  // m/s added to every new particle (the truck's own motion)
    // Lit by itself, not by the scene (sparks, embers): its light is added to what lies behind
    // it, so it shines by day and more so at night, and the haze fades it out rather than over.
    bool glows = false;
    float streak = 0;  // s of its motion drawn behind each particle as a streak; 0: round puffs

private:
    std::vector<Particle> particles_;
    float carry_ = 0;       // fraction of a particle owed by the rate
    float burstCarry_ = 0;  // fraction owed by the bursts, at a budget below the whole
    std::uint32_t seed_ = 0x9e3779b9u;
    RenderRegistry::Listing listing_;

public:
    const std::vector<Particle>& particles() const { return particles_; }
    // Spawns `count` particles at once, scaled by the quality budget (the fraction is carried to
    // the next burst) and capped by it.
    void Emit(int count);
    // How many the current quality level allows at once.
    int budget() const;
    void LateUpdate() override;
    void OnEnable() override { listing_.Join(*this, RenderRegistry::kEmitters); }
    // Switched off on an object that stays active, what it has emitted stays where it is and is
    // still drawn, so it stays listed until its object is hidden or it goes.
    void OnDisable() override;

private:
    void Spawn();
    float Random01();
};

}  // namespace eng
