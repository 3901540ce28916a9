// Ray-cast wheels: resting on the spring, driving, braking, steering and the pose for the model.
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {
// Puts a four-wheeled car on the ground, or in the air, and checks how its wheels carry, drive,
// stop and turn it. Car() fills body and wheels, so each test calls it first, then sets torques or
// steer angles, runs the world and reads the result from the wheels and the body. The tests rely
// on the order in wheels: 0 and 1 are the front pair, 2 and 3 the rear.
struct WheelTest : PhysicsTest {
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;

    // A 1,500 kg car: body box 1.8 × 0.6 × 4 m, four wheels of 0.4 m at the corners.
    void Car(glm::vec3 at = {0, 1.2f, 0}) {
        Ground();
        auto& go = GameObject::Create("Car");
        go.transform().setPosition(at);
        auto& box = go.AddComponent<BoxCollider>();
        box.size = {1.8f, 0.6f, 4};
        // Raised by half its height, so the box's underside (0.3 - 0.6 / 2 = 0) is level with the
        // wheel pivots.
        box.center = {0, 0.3f, 0};
        body = &go.AddComponent<Rigidbody>();
        body->mass = 1500;
        for (float z : {1.3f, -1.3f})  // front left, front right, rear left, rear right
            for (float x : {-0.8f, 0.8f}) {
                auto& w = GameObject::Create("Wheel");
                w.transform().SetParent(&go.transform(), false);
                w.transform().setLocalPosition({x, 0, z});
                wheels.push_back(&w.AddComponent<WheelCollider>());
            }
    }
};
}  // namespace

TEST_F(WheelTest, CarSettlesOnItsSpringsWithEveryWheelGrounded) {
    Car();
    world.RunSeconds(3);
    float load = 0;
    for (auto* w : wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        load += hit.force;
    }
    // The weight is 1500 × 9.81 = 14715 N. The sum matches it only once the car has stopped
    // bouncing, hence the three seconds before.
    EXPECT_NEAR(load, 1500 * 9.81f, 1500 * 9.81f * 0.05f) << "the springs carry the weight";
    // Spring 35000 N/m per wheel: about 0.105 m in; the wheel pivots sit 0.4 + 0.3 - 0.105 up.
    EXPECT_NEAR(body->transform().position().y, 0.595f, 0.03f);
    glm::vec3 p;
    glm::quat q;
    wheels[0]->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, 0.4f, 0.02f) << "the model sits on the ground";
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
}

TEST_F(WheelTest, MotorTorqueDrivesForwardAndBrakeStops) {
    Car();
    world.RunSeconds(1);
    for (int i = 2; i < 4; ++i) wheels[i]->motorTorque = 1200;  // rear wheels
    world.RunSeconds(4);
    float speed = body->velocity().z;
    EXPECT_GT(speed, 8);
    EXPECT_GT(wheels[2]->rpm(), 100);
    for (auto* w : wheels) {
        w->motorTorque = 0;
        w->brakeTorque = 3000;
    }
    world.RunSeconds(4);
    // The whole velocity is measured, so sliding sideways or bouncing fails here too.
    EXPECT_LT(glm::length(body->velocity()), 0.1f);
    EXPECT_NEAR(body->transform().position().x, 0, 0.2f) << "drove straight";
}

TEST_F(WheelTest, SteeredCarTurnsTowardsPositiveYaw) {
    Car();
    world.RunSeconds(1);
    for (int i = 2; i < 4; ++i) wheels[i]->motorTorque = 800;
    for (int i = 0; i < 2; ++i) wheels[i]->steerAngle = 20;
    world.RunSeconds(3);
    EXPECT_GT(body->transform().position().x, 1) << "a positive steer angle turns towards +x";
    EXPECT_GT(body->transform().eulerAngles().y, 10);
}

TEST_F(WheelTest, WheelOffTheGroundIsNotGrounded) {
    Car({0, 20, 0});
    // One step is far too short to fall 20 m, so the wheels look for ground and find none.
    Steps(1);
    EXPECT_FALSE(wheels[0]->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
}
