// The autopilot's steering geometry, its route check, a route in the real level 0 scene that
// uses the whole dashboard (start, drive, back up in reverse, wait, power on, drive on), and its
// care for a hot engine.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/CarController.h"
#include "game/autopilot/Autopilot.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(AutopilotSteer, TurnsTowardsThePointForwardAndBackingUp) {
    const glm::quat facingZ{1, 0, 0, 0};
    const glm::quat facingX = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // +z turned to +x
    struct Case {
        glm::quat rotation;
        glm::vec3 target;
        bool backwards;
        float lo, hi;  // the steering expected, -1 left .. 1 right
    } cases[] = {
        {facingZ, {0, 0, 10}, false, 0, 0},
        {facingZ, {3, 0, 10}, false, 0.2f, 0.3f},        // ahead and right
        {facingZ, {-3, 0, 10}, false, -0.3f, -0.2f},     // ahead and left
        {facingZ, {0.2f, 0, 30}, false, 0.001f, 0.05f},  // nearly straight: a touch
        {facingZ, {1, 0, -5}, false, 1, 1},              // behind on the right: full lock
        {facingZ, {3, 0, -10}, true, 0.2f, 0.3f},        // backing up, tail goes right: wheel right
        {facingZ, {-3, 0, -10}, true, -0.3f, -0.2f},
        {facingZ, {0, 0, -10}, true, 0, 0},
        {facingX, {10, 0, -3}, false, 0.2f, 0.3f},  // facing +x, the point is to its right
    };
    for (const Case& c : cases) {
        float s = Autopilot::PursuitSteer({0, 0, 0}, c.rotation, c.target, c.backwards, 3.2f, 40);
        EXPECT_GE(s, c.lo - 1e-5f) << c.target.x << ", " << c.target.z << (c.backwards ? " backing" : "");
        EXPECT_LE(s, c.hi + 1e-5f) << c.target.x << ", " << c.target.z << (c.backwards ? " backing" : "");
    }
    EXPECT_NEAR(Autopilot::RouteToWorld({100, 0.6f, -50}, facingX, {0, 10}).x, 110, 1e-4f);
}

TEST(AutopilotRoute, KnowsEveryActionAndNamesTheBadOne) {
    std::vector<RouteLeg> good{{{0, 5}, 5, {"start", "drive", "power on", "power off"}},
                               {{0, 2}, -2, {"reverse", "hook", "brake", "wait 2.5", "wait 0"}},
                               {{0, 2}, 6, {"wait 1"}},  // stays put: the selector may stay at R
                               {{0, 9}, 4, {"neutral", "drive"}}};
    EXPECT_EQ(Autopilot::CheckRoute(good), "");
    for (const char* bad : {"wait", "wait x", "wait -1", "wait 2s", "jump", "Drive", "power"}) {
        std::vector<RouteLeg> route{{{0, 5}, 5, {"start"}}, {{0, 9}, 5, {bad}}};
        EXPECT_EQ(Autopilot::CheckRoute(route), std::string("leg 1: unknown action '") + bad + "'");
    }
    struct Case {
        std::vector<RouteLeg> route;
        const char* error;
    } gears[] = {
        {{{{0, 5}, 5, {"drive"}}, {{0, 2}, -2, {}}}, "leg 1: backs up with the selector at D"},
        {{{{0, 5}, -2, {"reverse"}}, {{0, 9}, 4, {}}}, "leg 1: drives ahead with the selector at R"},
        {{{{0, 5}, 5, {"drive"}}, {{0, 9}, 4, {"neutral"}}}, "leg 1: drives ahead with the selector at N"},
        {{{{0, 5}, 0, {"drive"}}}, "leg 0: no speed to get there"},
        {{{{0, 5}, -3, {}}}, ""},  // no selector moved: a scene may have none
    };
    for (const Case& c : gears) EXPECT_EQ(Autopilot::CheckRoute(c.route), c.error) << c.error;
}

struct AutopilotSceneTest : ::testing::Test {
    testing_support::TestWorld world;
    Autopilot* pilot = nullptr;

    void Begin(std::vector<RouteLeg> route) {
        eng::Prefs::setInt(keys::kModeSelection, 1);
        eng::Prefs::setInt(keys::kLevelIndex, 0);
        eng::Prefs::setInt(keys::kSelectedVehicleIndex, 0);
        world.LoadScene("gameplay");
        pilot = &world.engine().activeScene().CreateGameObject("Autopilot").AddComponent<Autopilot>();
        pilot->route = std::move(route);
        pilot->frameName = "CareerLevel:0";
    }
    ~AutopilotSceneTest() override { eng::Time::setTimeScale(1); }
    eng::CarController& car() { return eng::Deref(eng::CarController::PlayerCar()); }
    // The truck's place in the level's frame.
    glm::vec3 At() {
        return eng::Deref(world.engine().FindByName("CareerLevel:0"))
            .transform()
            .InverseTransformPoint(car().transform().position());
    }
    bool Active(const char* name) { return world.engine().FindByName(name) != nullptr; }
    double Now() { return world.engine().time().time; }
};

TEST_F(AutopilotSceneTest, DrivesBacksUpWaitsAndPowersUpWithTheDashboard) {
    Begin({{{0, 12}, 4, {"start", "drive"}},
           {{-2, 4}, -2.5f, {"reverse"}},
           {{-2, 4}, 4, {"wait 2", "power on", "drive"}},
           {{0, 14}, 4, {}}});
    ASSERT_TRUE(world.RunUntil([&] { return pilot->legIndex() == 1; }, 20)) << pilot->Describe();
    EXPECT_TRUE(car().engineRunning);
    EXPECT_GT(At().z, 9);
    const float baseTorque = car().engineTorque;

    ASSERT_TRUE(world.RunUntil([&] { return Active("R"); }, 10)) << pilot->Describe();
    EXPECT_LT(std::fabs(car().speed()), 2) << "stopped before the selector went to R";
    ASSERT_TRUE(world.RunUntil([&] { return pilot->legIndex() == 2; }, 20)) << pilot->Describe();
    EXPECT_NEAR(At().z, 4, 2.5f) << "backed up to the point";
    EXPECT_NEAR(At().x, -2, 1.0f) << "steered the tail to the left";

    // The wait holds the truck still for its game seconds, then the lever and the selector move.
    world.RunUntil([&] { return std::fabs(car().speed()) < 0.5f; }, 5);
    const glm::vec3 still = At();
    const double waitFrom = Now();
    ASSERT_TRUE(world.RunUntil([&] { return car().engineTorque > baseTorque; }, 10)) << pilot->Describe();
    EXPECT_GE(Now() - waitFrom, 2 - 0.05);
    EXPECT_LT(glm::distance(At(), still), 0.3f);
    EXPECT_FLOAT_EQ(car().engineTorque, baseTorque + 8000);

    ASSERT_TRUE(world.RunUntil([&] { return pilot->finished(); }, 20)) << pilot->Describe();
    EXPECT_TRUE(Active("D"));
    EXPECT_NEAR(At().z, 14, 2.5f);
    world.RunSeconds(1);
    EXPECT_LT(std::fabs(car().speed()), 1) << "holds still at the end of the route";
}

// The hook button shows only once the truck is where it can hook: the autopilot stops and waits
// for it, presses it once, and drives on.
TEST_F(AutopilotSceneTest, WaitsStillForTheHookButtonAndPressesItOnce) {
    Begin({{{0, 8}, 4, {"start", "drive"}}, {{0, 16}, 4, {"hook"}}});
    eng::GameObject* hook = nullptr;
    world.engine().ForEachObject([&](eng::GameObject& go) {
        if (go.name() == "hookbutton") hook = &go;
    });
    ASSERT_NE(hook, nullptr);
    int clicks = 0;
    eng::Button* button = hook->GetComponent<eng::Button>();  // the dashboard's own, once it is wired
    if (!button) button = &hook->AddComponent<eng::Button>();
    button->onClick.Subscribe([&] { ++clicks; });
    ASSERT_TRUE(world.RunUntil([&] { return pilot->legIndex() == 1; }, 20)) << pilot->Describe();
    world.RunSeconds(3);
    EXPECT_LT(std::fabs(car().speed()), 0.5f) << "waits for the button standing still";
    EXPECT_NEAR(At().z, 8, 1.5f);
    EXPECT_EQ(clicks, 0);

    hook->SetActive(true);
    ASSERT_TRUE(world.RunUntil([&] { return pilot->finished(); }, 20)) << pilot->Describe();
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(At().z, 16, 1.5f);
}

// A hot engine: off the throttle above 90 degrees, and back on only once it is under 80.
TEST_F(AutopilotSceneTest, LiftsOffAHotEngineUntilItHasCooled) {
    Begin({{{0, 200}, 6, {"start", "drive"}}});
    ASSERT_TRUE(world.RunUntil([&] { return eng::CarController::PlayerCar() && car().speed() > 10; }, 20))
        << pilot->Describe();
    const auto throttle = [&] { return world.engine().input().GetAxis("Vertical"); };
    EXPECT_GT(throttle(), 0);
    ASSERT_TRUE(car().useEngineHeat);
    struct Step {
        float heat;
        bool throttleAllowed;
    } steps[] = {{85, true}, {92, false}, {85, false}, {78, true}};
    for (const Step& s : steps) {
        car().engineHeat = s.heat;
        world.RunFrames(2);
        // Still short of the leg's speed, so an allowed throttle is a pressed one.
        if (s.throttleAllowed)
            EXPECT_GT(throttle(), 0) << s.heat;
        else
            EXPECT_LE(throttle(), 0) << s.heat;
        car().engineHeat = s.heat;  // the kit moves it a little every step
    }
    EXPECT_GT(throttle(), 0) << "back on the throttle below 80";
}

}  // namespace
