/*
 * Holds the world that physics tests build their scene in; gtest makes a new fixture for each
 * test, so no scene is shared. Ground and Box fill it. Time then moves on through Steps, the
 * world's own RunSeconds, or single steps on physics().
 */
#pragma once
// A small physics scene per test: a fresh engine, a ground box, and helpers to add bodies.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

namespace physics_test {

struct PhysicsTest : ::testing::Test {
    testing_support::TestWorld world{{.registerContent = false}};

    eng::GameObject& Ground(float top = 0, glm::vec3 size = {400, 1, 400}) {
        auto& go = eng::GameObject::Create("Ground");
        // The position is the box's centre: top 0 with height 1 gives y = -0.5.
        go.transform().setPosition({0, top - size.y / 2, 0});
        go.AddComponent<eng::BoxCollider>().size = size;
        return go;
    }
    eng::Rigidbody& Box(const char* name, glm::vec3 pos, glm::vec3 size = {1, 1, 1}, float mass = 1) {
        auto& go = eng::GameObject::Create(name);
        go.transform().setPosition(pos);
        go.AddComponent<eng::BoxCollider>().size = size;
        auto& rb = go.AddComponent<eng::Rigidbody>();
        rb.mass = mass;
        return rb;
    }
    eng::PhysicsWorld& physics() { return eng::PhysicsWorld::Of(world.engine()); }
    // Counts in steps of 0.02 s.
    void Steps(int n) { world.RunSeconds(n * 0.02); }
};

}  // namespace physics_test
