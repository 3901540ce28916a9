#pragma once
// The physics world of an engine: an engine system that steps after each FixedUpdate round and
// then delivers contacts. Made on demand by the first body, collider, wheel or query.
//
// Contact delivery after each step, in this order: trigger enters, trigger stays, trigger exits,
// collision enters, collision exits. Each goes to the enabled components on the collider's
// object and then, if it is another object, on the object of its body; both sides of a pair
// hear of it (the trigger side first). A contact whose collider was disabled, or whose object
// was destroyed, earlier in the same delivery is dropped, and a removed collider leaves
// without an exit.
#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace eng {

class PhysicsWorld : public EngineSystem {
public:
    bool queriesHitTriggers = true;
    // Solver iterations per step: enough for stacks of a few boxes; vehicles stand on their
    // ray-cast wheels and do not need more.
    int solverIterations = 6;

    PhysicsWorld();
    ~PhysicsWorld() override;

    static PhysicsWorld& Of(Engine& engine);
    // The world if one was made; never makes one.
    static PhysicsWorld* Find(Engine& engine);

    void OnFixedStep(double dt) override;
    // One physics step and its contact delivery (the benchmark drives it directly).
    void Step(double dt);

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
                 std::uint32_t layerMask, QueryTriggerInteraction triggers,
                 const Rigidbody* ignore = nullptr);

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);

    std::uint64_t stepCount() const { return steps_; }

    // Used by the components.
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    std::uint64_t steps_ = 0;
};

}  // namespace eng
