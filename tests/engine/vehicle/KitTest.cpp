// The rest of the kit: AI chasing, the path follower, the tank's steering choice, player input
// from keys, on-screen pedals and tilt, the dashboard readout and buttons, the camera settings,
// the helicopter and the one-shot sound.
#include "engine/core/Input.h"
#include "engine/core/Prefab.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/AICarController.h"
#include "engine/vehicle/AIWaypointsContainer.h"
#include "engine/vehicle/CameraConfig.h"
#include "engine/vehicle/CarSettings.h"
#include "engine/vehicle/ChaseCamera.h"
#include "engine/vehicle/DashboardButton.h"
#include "engine/vehicle/DashboardReadout.h"
#include "engine/vehicle/HelicopterController.h"
#include "engine/vehicle/PathFollower.h"
#include "engine/vehicle/TankController.h"
#include "engine/vehicle/UIController.h"
#include "engine/vehicle/VehicleSound.h"
#include "tests/engine/vehicle/VehicleFixture.h"

using namespace eng;
using vehicle_test::VehicleTest;

namespace {
// A target that walks along +x at a steady pace.
class Walker : public Component {
public:
    // Over the 23 s of the chase test this takes the target about 69 m to the side.
    float speed = 3;
    // Scaling by the frame time keeps the pace independent of the frame length, and world space
    // keeps it along +x whichever way the object faces.
    void Update() override { transform().Translate({speed * Time::deltaTime(), 0, 0}, Space::World); }
};
}  // namespace

TEST_F(VehicleTest, AiCarClosesInOnAMovingTargetAndRespectsTheControlSwitch) {
    FlatGround();
    auto& target = GameObject::Create("Player");
    target.transform().setPosition({0, 0, 60});
    target.AddComponent<Walker>();
    auto& container = GameObject::Create("Waypoints").AddComponent<AIWaypointsContainer>();
    // The AI car is never handed its target directly. The container is the only link between them,
    // so it is set up before the car.
    container.SetTarget(&target.transform());
    CarController& car = Car({0, 0.8f, 0}, {}, {0, 180, 0});  // facing away at first
    car.gameObject().AddComponent<AICarController>();
    // Switched off after the fixture switched it on, while the target already walks away.
    car.canControl = false;
    world.RunSeconds(3);
    // The car starts at 0.8 m and settles near 0.6 m, so the drop itself does not count as
    // driving.
    EXPECT_LT(glm::distance(car.transform().position(), glm::vec3(0, 0.6f, 0)), 0.3f)
        << "waits while switched off";
    car.canControl = true;
    float start = glm::distance(car.transform().position(), target.transform().position());
    // In this time the car has to turn round from facing away, then catch up with a target that
    // keeps moving.
    world.RunSeconds(20);
    float end = glm::distance(car.transform().position(), target.transform().position());
    EXPECT_LT(end, 15) << "from " << start;
}

TEST_F(VehicleTest, AiCarBacksUpWhenStuckAndTriesAgain) {
    FlatGround();
    auto& wall = GameObject::Create("Wall");
    wall.transform().setPosition({0, 1, 6});
    // The near face is at z = 5.5, and at 30 m wide the wall blocks the straight way to the goal
    // at z = 40.
    wall.AddComponent<BoxCollider>().size = {30, 2, 1};
    auto& goal = GameObject::Create("Goal");
    goal.transform().setPosition({0, 0, 40});
    GameObject::Create("Waypoints").AddComponent<AIWaypointsContainer>().SetTarget(&goal.transform());
    CarController& car = Car();
    auto& ai = car.gameObject().AddComponent<AICarController>();
    bool backedUp = false;
    // Starts beyond any place the car can reach. If it never backs up, the value stays at 100 and
    // the last check fails too.
    float minZ = 100;
    world.RunUntil(
        [&] {
            // Remembered for good, because reversing is over by the time the car tries again.
            if (ai.reversing()) backedUp = true;
            if (backedUp) minZ = std::min(minZ, car.transform().position().z);
            // A new try means throttle again and at least 0.5 m gained from the furthest point
            // back.
            return backedUp && car.input.throttle > 0 && car.transform().position().z > minZ + 0.5f;
        },
        15);
    EXPECT_TRUE(backedUp);
    EXPECT_LT(minZ, 2.5f) << "moved back from the wall";
}

TEST_F(VehicleTest, PathFollowerPausesUntilResumedAndGoesRoundAClosedPath) {
    auto& go = GameObject::Create("TrafficCar");
    auto& path = go.AddComponent<PathFollower>();
    // A square with sides of 20 m. Closing it adds the stretch from the last point back to the
    // first.
    path.points = {{0, 0, 0}, {0, 0, 20}, {20, 0, 20}, {20, 0, 0}};
    path.closed = true;
    path.speed = 10;
    world.RunSeconds(1);
    EXPECT_NEAR(path.distance, 10, 0.2f);
    path.Pause();
    glm::vec3 held = go.transform().position();
    world.RunSeconds(2);
    // Exact equality is meant: a paused follower must not creep at all.
    EXPECT_EQ(go.transform().position(), held);
    path.Resume();
    world.RunSeconds(0.5);
    EXPECT_GT(glm::distance(go.transform().position(), held), 4);
    float lap = path.length();
    EXPECT_GT(lap, 70);
    // Placed 1 cm before the end of the lap. The next 0.2 s at speed 10 carry it about 2 m past
    // the start, inside the 3 m allowed.
    path.distance = lap - 0.01f;
    world.RunSeconds(0.2);
    EXPECT_LT(glm::distance(go.transform().position(), glm::vec3(0, 0, 0)), 3)
        << "round again from the start";
    EXPECT_FALSE(path.finished());
}

TEST_F(VehicleTest, OpenPathStopsAtItsLastPointFacingAlongIt) {
    auto& go = GameObject::Create("Car");
    auto& path = go.AddComponent<PathFollower>();
    path.points = {{0, 0, 0}, {10, 0, 0}};
    path.speed = 20;
    // The 10 m take half a second at speed 20, so the follower has long arrived. The later run
    // shows that it stays there.
    world.RunSeconds(2);
    EXPECT_TRUE(path.finished());
    EXPECT_NEAR(go.transform().position().x, 10, 1e-3f);
    world.RunSeconds(0.1);
    EXPECT_NEAR(go.transform().position().x, 10, 1e-3f);
}

TEST_F(VehicleTest, TankSteersByTiltOrOnScreenControlsAsStoredEachFrame) {
    auto& go = GameObject::Create("Tank");
    auto& tank = go.AddComponent<TankController>();
    auto& right = GameObject::Create("RightButton").AddComponent<UIController>();
    right.kind = UIController::Kind::Right;
    // The button says right while the tilt says left, so the sign of the steering tells which of
    // the two was used.
    right.pressed = true;
    world.engine().input().SetAcceleration({-0.5f, -1, 0});  // tilted left
    Prefs::setInt("ControllerType", 1);
    world.RunSeconds(0.5);
    EXPECT_TRUE(tank.steeringByTilt);
    EXPECT_LT(tank.input.steer, -0.5f) << "the tilt steers, the button does not";
    Prefs::setInt("ControllerType", 0);
    // A single frame is enough, which shows that the stored choice is read again while running and
    // not just at the start.
    world.RunFrames(1);
    EXPECT_FALSE(tank.steeringByTilt);
    EXPECT_GT(tank.input.steer, 0.5f) << "on-screen controls from the next frame";
}

TEST_F(VehicleTest, TankTurnsOnTheSpotWithTracksAgainstEachOther) {
    FlatGround();
    auto& go = GameObject::Create("Tank");
    go.transform().setPosition({0, 0.8f, 0});
    VehicleSpec spec;
    spec.mass = 20000;
    spec.bodySize = {3, 1.5f, 6};
    spec.track = 2.6f;
    spec.wheelBase = 4.5f;
    spec.rearAxles = 2;
    CarController& hullWheels = AssembleVehicle(go, spec);
    auto& tank = go.AddComponent<TankController>();
    // The sign of the local x sorts the wheels: negative goes to the left track, the rest to the
    // right.
    for (auto& w : hullWheels.wheels)
        (w.collider->transform().localPosition().x < 0 ? tank.leftTrack : tank.rightTrack)
            .push_back(w.collider);
    // The car controller was needed only to build the wheels. Left on, it would work the same
    // wheels as the tank.
    hullWheels.setEnabled(false);
    tank.externalController = true;
    tank.engineTorque = 30000;
    world.RunSeconds(1);
    tank.input.steer = 1;
    world.RunSeconds(3);
    EXPECT_GT(std::fabs(go.transform().eulerAngles().y - 0), 10);
    // Height is left out, so the drop at the start does not count as travel.
    EXPECT_LT(glm::length(glm::vec2(go.transform().position().x, go.transform().position().z)), 1.5f);
}

TEST_F(VehicleTest, PlayerInputComesFromKeysPedalsAndTilt) {
    FlatGround();
    CarController& car = Car();
    // The fixture turns on outside control for tests that write the input themselves. Here the car
    // has to read the devices.
    car.externalController = false;
    world.engine().input().SetKey("w", true);
    world.RunFrames(2);
    EXPECT_EQ(car.input.throttle, 1);
    // The key is let go before the pedal is tried, so the throttle must fall back to 0.
    world.engine().input().SetKey("w", false);
    auto& pedal = GameObject::Create("brakebutton").AddComponent<UIController>();
    pedal.kind = UIController::Kind::Brake;
    pedal.pressed = true;  // a level holds the brake this way
    world.RunSeconds(0.5);
    EXPECT_EQ(car.input.brake, 1);
    EXPECT_EQ(car.input.throttle, 0);
    pedal.pressed = false;
    world.RunSeconds(0.5);
    EXPECT_EQ(car.input.brake, 0);
    world.engine().input().SetAcceleration({0.4f, -1, 0});
    car.gameObject().BroadcastMessage("EnableAccelerometer");
    world.RunFrames(1);
    EXPECT_NEAR(car.input.steer, 0.4f * CarSettings::Instance().tiltSensitivity, 1e-4f);
}

TEST_F(VehicleTest, ReadoutStoresThePlayerCarsEngineHeatEveryFrame) {
    FlatGround();
    auto& readout = GameObject::Create("Dashboard").AddComponent<DashboardReadout>();
    // Has a heat value but no player tag, so nothing may be stored for it.
    CarController& other = Car({10, 0.8f, 0});
    other.engineHeat = 99;
    world.RunFrames(2);
    EXPECT_FALSE(Prefs::hasKey("EngineHeatValue")) << "no player vehicle yet";
    CarController& car = Car();
    car.gameObject().setTag("Player");
    car.engineHeat = 42.5f;
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(Prefs::getFloat("EngineHeatValue"), 42.5f);
    // A second value shows that the store is refreshed, not written once when the car is found.
    car.engineHeat = 50;
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(Prefs::getFloat("EngineHeatValue"), 50);
    EXPECT_EQ(readout.Gear, car.currentGear);
}

TEST_F(VehicleTest, DashboardButtonsActOnThePlayerCar) {
    FlatGround();
    CarController& car = Car();
    car.gameObject().setTag("Player");
    world.RunFrames(1);
    // Makes a new button for each click and sets its kind before pressing it. The car keeps its
    // state between clicks, so the order below matters: the second Start undoes the first.
    auto click = [&](DashboardButton::ButtonType kind) {
        auto& go = GameObject::Create("DashboardButton");
        auto& button = go.AddComponent<Button>();
        go.AddComponent<DashboardButton>()._buttonType = kind;
        button.Click();
    };
    click(DashboardButton::ButtonType::Start);
    EXPECT_FALSE(car.engineRunning);
    click(DashboardButton::ButtonType::Start);
    EXPECT_TRUE(car.engineRunning);
    click(DashboardButton::ButtonType::GearUp);
    EXPECT_EQ(car.currentGear, 1);
    click(DashboardButton::ButtonType::Neutral);
    EXPECT_TRUE(car.NGear);
    click(DashboardButton::ButtonType::EngineHeat);
    EXPECT_TRUE(car.useEngineHeat);
    click(DashboardButton::ButtonType::LeftIndicator);
    EXPECT_EQ(DashboardButton::indicators(), DashboardButton::Indicator::Left);
}

TEST_F(VehicleTest, CameraConfigAppliesOnEnableController) {
    auto& cam = GameObject::Create("Camera").AddComponent<ChaseCamera>();
    auto& car = GameObject::Create("Car");
    auto& config = car.AddComponent<CameraConfig>();
    config.distance = 9;
    config.height = 3.5f;
    // No frame runs before the checks, so the values have to reach the camera during the broadcast
    // itself.
    car.BroadcastMessage("EnableController");
    EXPECT_EQ(cam.distance, 9);
    EXPECT_EQ(cam.height, 3.5f);
}

TEST_F(VehicleTest, HelicopterHoversAndClimbsOnThrottle) {
    auto& go = GameObject::Create("Helicopter");
    go.transform().setPosition({0, 20, 0});
    go.AddComponent<BoxCollider>().size = {2, 2, 6};
    auto& rb = go.AddComponent<Rigidbody>();
    rb.mass = 2000;
    auto& heli = go.AddComponent<HelicopterController>();
    heli.externalController = true;
    // There is no ground in this world, so only the controller's lift can hold the height.
    world.RunSeconds(3);
    EXPECT_NEAR(go.transform().position().y, 20, 1) << "holds its height";
    heli.input.throttle = 1;
    world.RunSeconds(3);
    EXPECT_GT(go.transform().position().y, 25);
    EXPECT_GT(go.transform().position().z, 2) << "tips forward and flies ahead";
    // Clears the throttle first, so the turn is measured without it.
    heli.input = {};
    heli.input.steer = 1;
    float yaw0 = go.transform().eulerAngles().y;
    world.RunSeconds(1);
    // Adding 360 before the remainder handles the wrap past north: from 350 to 15 degrees gives
    // -335 + 360 = 25.
    EXPECT_GT(std::fmod(go.transform().eulerAngles().y - yaw0 + 360.0f, 360.0f), 20);
}

TEST_F(VehicleTest, OneShotSoundGoesWhenItHasPlayed) {
    auto& car = GameObject::Create("Car");
    auto clip = std::make_shared<AudioClip>("nearMiss", 0.5f);
    AudioSource* src = VehicleSound::PlayOneShot(car, clip, 0.25f);
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->gameObject().name(), "nearMiss");
    EXPECT_EQ(src->volume, 0.25f);
    EXPECT_TRUE(src->isPlaying());
    // This reference turns false once the object is destroyed. The raw source pointer does not, so
    // it must not be used after the next run.
    Ref<GameObject> holder(src->gameObject());
    // Longer than the clip's 0.5 s, which leaves time for the removal.
    world.RunSeconds(0.7);
    EXPECT_FALSE(holder);
    EXPECT_EQ(VehicleSound::PlayOneShot(car, nullptr, 1), nullptr);
}
