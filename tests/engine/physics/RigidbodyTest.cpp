// Bodies: falling and resting, the force modes, kinematic switching, teleports, freezing and
// time scale 0.
#include "engine/core/Time.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

TEST_F(PhysicsTest, BoxFallsAndComesToRestOnTheGround) {
    Ground();
    Rigidbody& rb = Box("Box", {0, 3, 0});
    world.RunSeconds(3);
    // Half the box's height above the ground's top at 0.
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
}

TEST_F(PhysicsTest, NothingMovesAtTimeScaleZero) {
    Rigidbody& rb = Box("Box", {0, 3, 0});
    Time::setTimeScale(0);
    world.RunSeconds(1);
    // Exact equality holds because no step ran at all, as the step count confirms.
    EXPECT_EQ(rb.transform().position().y, 3.0f);
    EXPECT_EQ(physics().stepCount(), 0u);
}

// A mass of 4 and a step of 0.02 s give each mode its own result: 0.05 for Force, 0.2 for
// Acceleration, 2.5 for Impulse and 10 for VelocityChange.
TEST_F(PhysicsTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expected;  // m/s after one step of a 4 kg body pushed with 10 along +x
    } cases[] = {{ForceMode::Force, 10.0f / 4 * 0.02f},
                 {ForceMode::Acceleration, 10.0f * 0.02f},
                 {ForceMode::Impulse, 10.0f / 4},
                 {ForceMode::VelocityChange, 10.0f}};
    int i = 0;
    for (const Case& c : cases) {
        // Earlier boxes stay in the scene and keep drifting, so each new one starts 5 m further on
        // to avoid a collision that would spoil its speed.
        Rigidbody& rb = Box("Box", {float(i++) * 5, 10, 0}, {1, 1, 1}, 4);
        rb.useGravity = false;
        physics().Step(0.02);  // joins the world
        rb.AddForce({10, 0, 0}, c.mode);
        physics().Step(0.02);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-3f) << int(c.mode);
    }
}

TEST_F(PhysicsTest, MassChangedAtRunTimeChangesTheResponseToAForce) {
    Rigidbody& rb = Box("Box", {0, 10, 0}, {1, 1, 1}, 2);
    rb.useGravity = false;
    physics().Step(0.02);
    // Changed after the body has joined the world, so the new value must reach the running
    // simulation: 80 / 8 * 0.02 = 0.2, where the old mass of 2 would give 0.8.
    rb.mass = 8;
    rb.AddForce({80, 0, 0});
    physics().Step(0.02);
    EXPECT_NEAR(rb.velocity().x, 80.0f / 8 * 0.02f, 1e-4f);
}

TEST_F(PhysicsTest, SwitchingKinematicKeepsThePose) {
    Ground();
    Rigidbody& rb = Box("Box", {2, 4, 1});
    rb.transform().setEulerAngles({0, 30, 0});
    world.RunSeconds(0.3);
    rb.isKinematic = true;
    // Taken in mid-fall, just after the switch; a kinematic body ignores gravity, so the position
    // must match exactly a second later.
    glm::vec3 held = rb.transform().position();
    glm::quat heldRot = rb.transform().rotation();
    world.RunSeconds(1);
    EXPECT_EQ(rb.transform().position(), held);
    rb.isKinematic = false;
    Steps(1);
    // One step of falling is allowed for, but a jump back to an older pose is not.
    EXPECT_NEAR(glm::distance(rb.transform().position(), held), 0, 0.05f);
    // The dot product of two unit quaternions is 1 when they are the same rotation.
    EXPECT_NEAR(glm::dot(rb.transform().rotation(), heldRot), 1, 1e-4f);
    world.RunSeconds(3);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.05f) << "falls again once dynamic";
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    Rigidbody& rb = Box("Box", {0, 50, 0});
    rb.useGravity = false;
    rb.setVelocity({0, 0, 5});
    Steps(5);
    // Also puts z back to 0. The five steps that follow cover 5 * 0.02 * 5 = 0.5 m, so the body
    // ends at z = 0.5; had only x moved, it would be at 1.
    rb.transform().setPosition({100, 50, 0});
    Steps(5);
    EXPECT_NEAR(rb.transform().position().x, 100, 1e-3f);
    EXPECT_NEAR(rb.transform().position().z, 0.5f, 0.02f);
    EXPECT_NEAR(rb.velocity().z, 5, 1e-3f);
}

TEST_F(PhysicsTest, FrozenAxesStayPutAndAngularSpeedIsCapped) {
    Rigidbody& rb = Box("Box", {0, 50, 0});
    rb.constraints = kFreezePositionY | kFreezeRotationX | kFreezeRotationZ;
    rb.maxAngularVelocity = 2.5f;
    // Brings the body into the world before its spin is set.
    Steps(1);
    // Asks for spin on all three axes, far above the cap of 2.5; x and z are frozen, so only the
    // turn about y may remain.
    rb.setAngularVelocity({10, 10, 10});
    Steps(20);
    EXPECT_NEAR(rb.transform().position().y, 50, 1e-4f) << "gravity does not move a frozen axis";
    glm::vec3 w = rb.angularVelocity();
    EXPECT_LE(glm::length(w), 2.5f + 1e-3f);
    EXPECT_NEAR(w.x, 0, 1e-4f);
    EXPECT_NEAR(w.z, 0, 1e-4f);
}

TEST_F(PhysicsTest, CentreOfMassFollowsTheCollidersUntilSet) {
    auto& go = GameObject::Create("Car");
    auto& body = go.AddComponent<BoxCollider>();
    body.center = {0, 1, 0};
    body.size = {2, 1, 4};
    auto& rb = go.AddComponent<Rigidbody>();
    Steps(1);
    // Local to the body: the only collider is centred 1 m above the object's origin.
    EXPECT_NEAR(rb.centerOfMass().y, 1, 1e-4f);
    rb.setCenterOfMass({0, 0.2f, 0});
    Steps(1);
    EXPECT_NEAR(rb.centerOfMass().y, 0.2f, 1e-4f);
    // The car has been falling, so the world height is compared with its current position and not
    // with a fixed number.
    EXPECT_NEAR(rb.worldCenterOfMass().y, go.transform().position().y + 0.2f, 1e-3f);
}

TEST_F(PhysicsTest, ShapeFieldsChangedAtRunTimeTakeEffect) {
    Ground();
    Rigidbody& rb = Box("Box", {0, 0.5f, 0});
    world.RunSeconds(1);
    // The centre is at 0.5 and the new half height is 1.5, so the box suddenly reaches 1 m into
    // the ground and has to rise to 1.5.
    rb.GetComponent<BoxCollider>()->size = {3, 3, 3};
    world.RunSeconds(2);
    EXPECT_NEAR(rb.transform().position().y, 1.5f, 0.05f) << "pushed up out of the ground by its new size";
    // A second part under the body joins its shape; removing it takes it out again.
    auto& leg = GameObject::Create("Leg");
    leg.transform().SetParent(&rb.transform(), false);
    // The leg reaches 1.6 + 0.5 = 2.1 below the body's centre, past the box's own 1.5, so it sets
    // the resting height.
    leg.transform().setLocalPosition({0, -1.6f, 0});
    leg.AddComponent<BoxCollider>().size = {1, 1, 1};
    // Lifted clear first: the leg's underside starts at 4 - 2.1 = 1.9 above the ground.
    rb.transform().setPosition({0, 4, 0});
    world.RunSeconds(3);
    EXPECT_NEAR(rb.transform().position().y, 2.1f, 0.05f) << "stands on its leg";
    Destroy(leg);
    world.RunSeconds(2);
    // Without the leg the body drops back onto its own box.
    EXPECT_NEAR(rb.transform().position().y, 1.5f, 0.05f);
}
