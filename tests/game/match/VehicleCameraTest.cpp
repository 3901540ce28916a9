// The chase camera: field of view by speed, the short way round, reversing, tilt limits and the
// highway variant pinned to the centre line.
#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/match/KDX_VehicleCamera.h"
#include "tests/support/TestWorld.h"

namespace {

// Drives a chase camera rig behind a car in a small scene with no ground and no gravity. The
// constructor registers the scene, whose builder fills rig, cam and car, and then loads it, so the
// three are set before a test body starts. A test hands the car to the rig, sets a pose or a
// velocity on the body, lets simulated time pass and reads the rig's transform back.
struct CameraTest : ::testing::Test {
    testing_support::TestWorld world;
    eng::Ref<KDX_VehicleCamera> rig;
    eng::Ref<eng::Camera> cam;
    eng::Ref<eng::GameObject> car;

    CameraTest() {
        eng::Engine& e = world.engine();
        e.AddSceneToBuild("cam", [this](eng::Scene& s) {
            eng::GameObject& r = s.CreateGameObject("VehicleCamera");
            rig = &r.AddComponent<KDX_VehicleCamera>();
            eng::GameObject& c = s.CreateGameObject("Main Camera");
            c.transform().SetParent(&r.transform(), false);
            cam = &c.AddComponent<eng::Camera>();
            eng::GameObject& v = s.CreateGameObject("Player");
            auto& body = v.AddComponent<eng::Rigidbody>();
            body.useGravity = false;
            car = &v;
        });
        world.LoadScene("cam");
        eng::Time::setTimeScale(1);
    }
    eng::Rigidbody& body() { return *car->GetComponent<eng::Rigidbody>(); }
    // Adding 360 first brings an angle down to -360 into the range 0 to 360: -10 becomes 350, and
    // 370 comes out as 10.
    float RigYaw() { return std::fmod(rig->transform().eulerAngles().y + 360.0f, 360.0f); }
};

TEST_F(CameraTest, FieldOfViewWidensWithSpeedUpTo200) {
    struct Case {
        // The view opens by one degree per 10 km/h from 50, so 100 gives 60; at 250 it holds at 70
        // instead of reaching 75.
        float kmh, fov;
    } cases[] = {{0, 50}, {100, 60}, {200, 70}, {250, 70}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(rig->TargetFov(c.kmh), c.fov) << c.kmh;
    rig->SetPlayerCar(car.get());
    body().setVelocity({0, 0, 100 / 3.6f});
    world.RunSeconds(3);
    EXPECT_NEAR(cam->fieldOfView, 60, 0.05f);
}

TEST_F(CameraTest, HeadingTurnsTheShortWayRound) {
    // The result runs on past the ends of the circle: from 350 to 10 is +20, so halfway is 360
    // rather than 0, and the full way from 10 to 350 is -10.
    struct Case {
        float current, wanted, fraction, expected;
    } cases[] = {
        {10, 350, 0.5f, 0}, {350, 10, 0.5f, 360}, {10, 350, 1, -10}, {0, 90, 0.5f, 45}, {90, 0, 0.5f, 45}};
    for (const Case& c : cases)
        EXPECT_NEAR(KDX_VehicleCamera::ShortWayYaw(c.current, c.wanted, c.fraction), c.expected, 1e-4f)
            << c.current << " -> " << c.wanted;

    car->transform().setEulerAngles({0, 350, 0});
    rig->SetPlayerCar(car.get());
    rig->transform().setEulerAngles({0, 10, 0});
    // One frame leaves the turn unfinished, which shows its direction: the long way would put the
    // yaw between 10 and 350.
    world.RunFrames(1);
    float yaw = RigYaw();
    EXPECT_TRUE(yaw < 10 || yaw > 350) << yaw;  // through 0, not through 180
}

TEST_F(CameraTest, SwingsBehindOnlyWhenReversingFasterThanTwoKmh) {
    struct Case {
        float kmh;
        bool reverseCam;
        float heading;
    } cases[] = {{-1, true, 0}, {-3, true, 180}, {-3, false, 0}};
    for (const Case& c : cases) {
        rig->reverseCam = c.reverseCam;
        rig->SetPlayerCar(car.get());
        // The rig is shared by the cases, so the yaw of 180 from the second one must be cleared
        // before the third.
        rig->transform().setEulerAngles({0, 0, 0});
        body().setVelocity({0, 0, c.kmh / 3.6f});
        world.RunSeconds(4);
        float yaw = RigYaw();
        // The smaller of the two arcs is the true gap: a yaw of 359 against heading 0 gives 359
        // and 1, so 1 counts.
        EXPECT_NEAR(std::min(std::abs(yaw - c.heading), 360 - std::abs(yaw - c.heading)), 0, 2.0f) << c.kmh;
        // Behind the vehicle along the heading, at the set distance stretched for the view.
        glm::vec3 flat = car->transform().position() - rig->transform().position();
        EXPECT_NEAR(std::hypot(flat.x, flat.z),
                    rig->distance * KDX_VehicleCamera::kViewDistance[int(rig->view)], 0.1f);
    }
}

// Two views the player switches between, and a finger dragged over the world looks round the
// truck; let go, the view swings back behind it.
TEST_F(CameraTest, ViewsSwitchAndADragOnTheWorldLooksAround) {
    rig->SetPlayerCar(car.get());
    world.RunSeconds(3);
    auto away = [&] {
        glm::vec3 flat = car->transform().position() - rig->transform().position();
        return std::hypot(flat.x, flat.z);
    };
    const float chase = away();
    rig->NextView();
    world.RunSeconds(3);
    EXPECT_EQ(rig->view, KDX_VehicleCamera::View::Close);
    EXPECT_LT(away(), chase * 0.75f);
    rig->NextView();
    EXPECT_EQ(rig->view, KDX_VehicleCamera::View::Chase);

    eng::InputState& in = world.engine().input();
    in.SetPointer(eng::kMousePointer, {600, 400}, true);
    world.RunFrames(2);
    in.SetPointer(eng::kMousePointer, {900, 400}, true);  // 300 px to the right
    world.RunFrames(2);
    EXPECT_NEAR(rig->lookYaw, 300 * KDX_VehicleCamera::kDragDegreesPerPixel, 1);
    // The remainder folds the gap into -180 to 180, so 350 against 0 counts as 10 degrees and not
    // as a large turn.
    EXPECT_GT(std::abs(std::remainder(RigYaw() - car->transform().eulerAngles().y, 360.0f)), 45);
    in.SetPointer(eng::kMousePointer, {900, 400}, false);
    in.RemovePointer(eng::kMousePointer);
    world.RunSeconds(4);
    EXPECT_NEAR(rig->lookYaw, 0, 1);
}

TEST_F(CameraTest, TiltAndRollStayWithinTheirLimits) {
    rig->SetPlayerCar(car.get());
    body().setVelocity({30, 0, 5});  // hard sideways drift
    world.RunSeconds(2);
    EXPECT_NEAR(rig->tiltAngle, 15, 0.01f);
    float roll = rig->transform().eulerAngles().z;
    if (roll > 180) roll -= 360;
    EXPECT_LE(std::abs(roll), 10.01f);
    // The drift must reach the limit as well; a rig that did not roll at all would pass the check
    // above.
    EXPECT_NEAR(std::abs(roll), 10, 0.01f);
}

TEST_F(CameraTest, HighwayCameraStaysOnTheCentreLineAndNeverTurns) {
    rig->highwayCam = true;
    glm::quat start = eng::Transform::FromEuler({20, 0, 0});
    rig->transform().setRotation(start);
    car->transform().setPosition({3, 0, 0});
    car->transform().setEulerAngles({0, 30, 0});
    rig->SetPlayerCar(car.get());
    body().setVelocity({0, 0, 20});
    world.RunSeconds(2);
    EXPECT_EQ(rig->transform().position().x, 0);
    EXPECT_LT(rig->transform().position().z, car->transform().position().z);
    EXPECT_GT(rig->transform().position().y, 4);
    glm::quat now = rig->transform().rotation();
    // A quaternion and its negative are the same turn, so the sign of the dot product is dropped.
    EXPECT_NEAR(std::abs(glm::dot(now, start)), 1, 1e-5f);
}

TEST_F(CameraTest, StaysPutOnceTheVehicleIsGone) {
    rig->SetPlayerCar(car.get());
    world.RunSeconds(1);
    glm::vec3 p = rig->transform().position();
    eng::Destroy(car.get());
    world.RunSeconds(1);
    // Exact equality also rules out a slow drift on toward the last known place.
    EXPECT_EQ(rig->transform().position(), p);
}

}  // namespace
