// Joints: a hinge whose limits switch on and off, and a configurable joint re-pointed at run time.
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

// Two phases on one door: 2 s of pushing against the limits, then 1 s with them off. The checks
// use the size of the angle, so the sign convention stays open.
TEST_F(PhysicsTest, HingeLimitsHoldOnlyWhileSwitchedOn) {
    // A door hanging from the world, hinged about y, pushed round by a steady torque.
    Rigidbody& door = Box("Door", {0, 5, 0}, {0.1f, 2, 1});
    door.useGravity = false;
    auto& hinge = door.gameObject().AddComponent<HingeJoint>();
    hinge.axis = {0, 1, 0};
    // Local to the door: its depth is 1, so -0.5 is one edge, which starts at (0, 5, -0.5) in the
    // world.
    hinge.anchor = {0, 0, -0.5f};
    hinge.useLimits = true;
    hinge.limits = {-30, 30};
    for (int i = 0; i < 100; ++i) {
        // A push lasts one step, so it is added again before each.
        door.AddTorque({0, 5, 0});
        Steps(1);
    }
    EXPECT_NEAR(std::fabs(hinge.angle()), 30, 3);
    hinge.useLimits = false;
    for (int i = 0; i < 50; ++i) {
        door.AddTorque({0, 5, 0});
        Steps(1);
    }
    EXPECT_GT(std::fabs(hinge.angle()), 45);
    EXPECT_NEAR(glm::distance(door.transform().TransformPoint({0, 0, -0.5f}), glm::vec3(0, 5, -0.5f)), 0,
                0.05f)
        << "the anchor stays on the hinge line";
}

TEST_F(PhysicsTest, ConfigurableJointFollowsItsConnectedBodyWhenRepointed) {
    Rigidbody& trailer = Box("Trailer", {0, 10, 0});
    trailer.useGravity = false;
    Rigidbody& truckA = Box("TruckA", {0, 10, 2});
    truckA.useGravity = false;
    Rigidbody& truckB = Box("TruckB", {10, 10, 2});
    truckB.useGravity = false;
    truckB.isKinematic = true;
    truckA.isKinematic = true;
    auto& joint = trailer.gameObject().AddComponent<ConfigurableJoint>();
    // The gap at connection is kept: trailer at z = 0, truck at 2, so moving the truck to 6 brings
    // the trailer to 4.
    joint.connectedBody = &truckA;
    Steps(2);
    truckA.transform().setPosition({0, 10, 6});
    world.RunSeconds(1);
    EXPECT_NEAR(trailer.transform().position().z, 4, 0.2f) << "pulled along by the first truck";
    joint.connectedBody = &truckB;
    // Lets the joint take up the new truck before it moves, with the trailer 2 ahead of it in z.
    Steps(2);
    truckB.transform().setPosition({10, 10, -2});
    // A joint still tied to this truck would drag the trailer towards z = 18 instead of 0.
    truckA.transform().setPosition({0, 10, 20});
    world.RunSeconds(1);
    EXPECT_NEAR(trailer.transform().position().z, 0, 0.3f) << "now follows the second truck only";
    EXPECT_NEAR(trailer.transform().position().x, 0, 0.3f);
}
