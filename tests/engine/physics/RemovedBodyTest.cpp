// A collider whose rigidbody is taken away stays in the world as a static collider.
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

TEST_F(PhysicsTest, ColliderStaysWhenItsRigidbodyIsDestroyed) {
    Rigidbody& rb = Box("Crate", {0, 10, 0}, {2, 2, 2});
    rb.useGravity = false;
    GameObject& crate = rb.gameObject();
    Steps(2);
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, nullptr, 100.0f)) << "the body is hit";
    Destroy(rb);
    Steps(3);
    ASSERT_NE(crate.GetComponent<BoxCollider>(), nullptr);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, &hit, 100.0f))
        << "the collider left behind is still solid";
}
