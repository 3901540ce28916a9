// Drawn wheels that follow the physics wheels: they hang out in the air, stand at their built
// height at rest and while the body is held still, roll with the wheel's own spin and steer.
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/WheelCollider.h"
#include "engine/render/WheelSpin.h"
#include "engine/vehicle/SuspendedWheel.h"
#include "tests/engine/vehicle/VehicleFixture.h"

using namespace eng;
using vehicle_test::VehicleTest;

namespace {

struct SuspendedWheelTest : VehicleTest {
    VehicleSpec spec;
    CarController* car = nullptr;
    std::vector<SuspendedWheel*> looks;

    // A car with a look of four drawn wheels, placed as a look builder would: its tyres on the
    // look's y = 0, the look hung under the body by the wheel radius and the travel at rest.
    void Build(glm::vec3 at) {
        car = &Car(at, spec);
        auto& look = GameObject::Create("Model");
        look.transform().SetParent(&car->transform(), false);
        look.transform().setLocalPosition({0, -(spec.wheelRadius + spec.suspensionDistance * 2 / 3), 0});
        for (float z : {1.4f, -1.4f})
            for (float x : {-0.95f, 0.95f}) {
                auto& w = GameObject::Create("Wheel");
                w.transform().SetParent(&look.transform(), false);
                w.transform().setLocalPosition({x, 0.45f, z});
                w.AddComponent<WheelSpin>().radius = 0.45f;
            }
        EXPECT_EQ(LinkWheelLooks(car->gameObject(), look), 4);
        for (WheelSpin* s : look.GetComponentsInChildren<WheelSpin>()) {
            EXPECT_FALSE(s->enabled()) << "the physics wheel drives it now";
            looks.push_back(s->GetComponent<SuspendedWheel>());
        }
    }
    SuspendedWheel& Look(int i) { return *looks[std::size_t(i)]; }
};

TEST_F(SuspendedWheelTest, EachLookFollowsTheNearestPhysicsWheelOnItsOwnSide) {
    FlatGround();
    Build({0, 0.8f, 0});
    for (SuspendedWheel* l : looks) {
        ASSERT_TRUE(l->wheel);
        const glm::vec3 mine = l->transform().position(), its = l->wheel->transform().position();
        EXPECT_EQ(mine.x < 0, its.x < 0);
        EXPECT_EQ(mine.z > 0, its.z > 0);
    }
}

TEST_F(SuspendedWheelTest, HangsOutInTheAirAndStandsAtItsBuiltHeightAtRest) {
    FlatGround();
    Build({0, 6, 0});
    world.RunSeconds(0.2f);  // falling
    for (SuspendedWheel* l : looks)
        EXPECT_NEAR(l->lift(), -spec.suspensionDistance / 3, 0.01f) << "fully out in the air";
    world.RunSeconds(3);  // landed and settled
    for (SuspendedWheel* l : looks) EXPECT_NEAR(l->lift(), 0, 0.03f) << "the tyre on the ground";
    // A load on one corner: that wheel goes up into its arch, the far one less or not at all.
    car->GetComponent<Rigidbody>()->AddForceAtPosition({0, -25000, 0},
                                                       car->transform().TransformPoint({-0.8f, 0, 1.3f}));
    world.RunSeconds(0.06f);
    float pressed = 0, far = 0;
    for (SuspendedWheel* l : looks) {
        const glm::vec3 p = car->transform().InverseTransformPoint(l->transform().position());
        if (p.x < 0 && p.z > 0) pressed = l->lift();
        if (p.x > 0 && p.z < 0) far = l->lift();
    }
    EXPECT_GT(pressed, 0.02f);
    EXPECT_GT(pressed, far + 0.02f);

    // Held still above the ground (the start's hold, the showroom's stand), it rests on its
    // wheels as built rather than hanging them out.
    Rigidbody& body = *car->GetComponent<Rigidbody>();
    body.isKinematic = true;
    car->transform().setPosition(car->transform().position() + glm::vec3(0, 3, 0));
    world.RunSeconds(0.2f);
    for (SuspendedWheel* l : looks) EXPECT_NEAR(l->lift(), 0, 1e-4f);
}

TEST_F(SuspendedWheelTest, RollsWithTheWheelsSpinAndSteersWithIt) {
    FlatGround();
    Build({0, 0.8f, 0});
    world.RunSeconds(1);
    car->input.throttle = 1;
    car->input.steer = 1;
    world.RunSeconds(0.5f);
    for (SuspendedWheel* l : looks) {
        glm::vec3 centre;
        glm::quat pose;
        l->wheel->GetWorldPose(centre, pose);
        // The drawn cylinder lies along x after its build turn: its axle is the wheel's axle.
        const glm::vec3 axle = l->transform().rotation() * glm::vec3(0, 1, 0);
        EXPECT_GT(std::abs(glm::dot(axle, pose * glm::vec3(1, 0, 0))), 0.999f);
        const glm::vec3 spoke = l->transform().rotation() * glm::vec3(1, 0, 0);
        EXPECT_GT(glm::dot(spoke, pose * glm::vec3(0, 1, 0)), 0.999f) << "turned as far as the wheel";
    }
    const glm::vec3 frontAxle = Look(0).transform().rotation() * glm::vec3(0, 1, 0);
    const glm::vec3 bodyAxle = car->transform().rotation() * glm::vec3(1, 0, 0);
    EXPECT_LT(std::abs(glm::dot(frontAxle, bodyAxle)), 0.99f) << "the front wheels are steered";
}

}  // namespace
