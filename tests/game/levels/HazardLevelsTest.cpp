// The hazard levels in the real gameplay scene with the catalogue's pickup, driven badly on
// purpose to meet each level's trap (the gates skipped, the bog without the hook, the ridges
// without power or with power left on, a stop under the rockfall), and the pieces that make the
// traps: gates that open one by one, a bog that holds a truck however fast it arrives, release
// strips that end the tow, rocks that vanish in the dirt. Winning every level by its own route is
// the autopilot's end-to-end test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/scenes/CareerLevels.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "engine/vehicle/CarController.h"
#include "game/autopilot/Autopilot.h"
#include "game/levels/CustomScript.h"
#include "game/levels/HookFalse.h"
#include "game/levels/HookStart.h"
#include "game/levels/mudDetectorScript.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/levels/CareerFixture.h"

namespace {

struct HazardLevel : levels_test::CareerLevelTest {
    static constexpr float kBaseTorque = 3200;  // the pickup's
    std::optional<content::CareerLevel> level;

    // Loads level `n` and plays its first second; the truck waits frozen for the start button.
    void Load(int n) {
        eng::Prefs::setInt(keys::kLevelIndex, n);
        eng::Prefs::setInt(keys::kUnlockLevels, n);
        level = content::FindCareerLevel(n);
        ASSERT_TRUE(level) << "level " << n;
        Play();
        world.RunSeconds(1);
    }

    std::vector<eng::GameObject*> AllNamed(const std::string& name) {
        std::vector<eng::GameObject*> out;
        world.engine().ForEachObject([&](eng::GameObject& go) {
            if (go.name() == name) out.push_back(&go);
        });
        return out;
    }
    eng::Transform& Root() { return Named("CareerLevel:" + std::to_string(level->index)).transform(); }
    // The truck's position in the level's frame (x right, z ahead, y up).
    glm::vec3 Local() { return Root().InverseTransformPoint(vehicle().transform().position()); }
    void Axis(const char* axis, float v) { world.engine().input().SetAxis(axis, v); }
    bool Won() { return Active("gamewinCanvas"); }
    bool Failed() { return Active("gameoverCanvas") || Active("levelfail"); }
    float Heat() { return eng::Prefs::getFloat(keys::kEngineHeatValue); }

    // The player's controls, as the route names them.
    void Do(const std::string& action) {
        if (action == "start") {
            world.Click("startenginebutton");
            world.RunFrames(1);  // the driving controls come up
        } else if (action == "drive") {
            eng::Deref(Named("gearSlider").GetComponent<eng::Slider>()).setValue(0);
        } else if (action == "power on" || action == "power off") {
            eng::Deref(Named("wheel_power").GetComponent<eng::Slider>())
                .setValue(action == "power on" ? 1.0f : 0.0f);
        } else if (action == "hook") {
            world.Click("hookbutton");
        } else if (action == "brake") {
            Axis("Horizontal", 0);
            Axis("Vertical", -1);
            world.RunUntil([&] { return std::fabs(car().speed()) < 0.5f; }, 10);
        } else {
            ADD_FAILURE() << "the test driver has no '" << action << "'";
        }
    }

    // A rough driver, one frame at a time: steers for `to` and holds about `speed` m/s, with no
    // care for heat or the stops the route plans. True once within 3 m.
    bool Steer(glm::vec2 to, float speed) {
        const glm::vec3 here = Local();
        const glm::vec2 gap = to - glm::vec2(here.x, here.z);
        if (glm::length(gap) < 3) return true;
        const glm::vec3 ahead = Root().InverseTransformDirection(vehicle().transform().forward());
        const float angle =
            std::remainder(std::atan2(gap.x, gap.y) - std::atan2(ahead.x, ahead.z), 6.2831853f);
        Axis("Horizontal", std::clamp(angle * 2.5f, -1.0f, 1.0f));
        Axis("Vertical", std::clamp((speed - car().speed() / 3.6f) * 0.5f + 0.3f, -1.0f, 1.0f));
        return false;
    }
    // Drives the legs [first, last) of the level's route with the rough driver, doing each leg's
    // actions first; stops early when the level ends.
    void DriveLegs(std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last && i < level->route.size(); ++i) {
            const content::RouteLeg& leg = level->route[i];
            for (const std::string& a : leg.actions) Do(a);
            const bool there =
                world.RunUntil([&] { return Won() || Failed() || Steer(leg.to, leg.speed); }, 60);
            if (Won() || Failed()) return;
            ASSERT_TRUE(there) << "leg " << i << ": truck at " << Local().x << ", " << Local().z;
        }
    }
    // The game's autopilot on the level's route.
    ::Autopilot& Autopilot() {
        auto& pilot = world.engine().activeScene().CreateGameObject("Autopilot").AddComponent<::Autopilot>();
        pilot.route = level->route;
        pilot.frameName = Root().gameObject().name();
        pilot.startDelay = 0;
        return pilot;
    }
};

// ---------------------------------------------------------------- the gates

TEST_F(HazardLevel, GatesOpenOneByOneAndTheFinishOnlyAfterTheLast) {
    Load(1);
    const std::vector<std::string> gates{"Checkpoint:cp1", "Checkpoint:cp2", "Checkpoint:cp3",
                                         "Checkpoint:cp4", "Checkpoint:cp5", "Goal:goal"};
    auto shown = [&] {
        std::string out;
        for (const std::string& g : gates)
            if (Named(g).activeSelf()) out += g + " ";
        return out;
    };
    auto driveInto = [&](const std::string& name) {
        vehicle().transform().setPosition(Named(name).transform().position() - glm::vec3(0, 1, 0));
        world.RunFrames(3);
    };
    EXPECT_EQ(shown(), "Checkpoint:cp1 ");
    driveInto("Goal:goal");
    EXPECT_FALSE(Won()) << "the finish is not there before the gates";
    driveInto("Checkpoint:cp3");
    EXPECT_EQ(shown(), "Checkpoint:cp1 ") << "a hidden gate out of turn counts for nothing";

    for (std::size_t i = 0; i + 1 < gates.size(); ++i) {
        driveInto(gates[i]);
        EXPECT_EQ(shown(), gates[i + 1] + " ") << "after " << gates[i];
        EXPECT_FALSE(Won());
    }
    driveInto("Goal:goal");
    EXPECT_TRUE(Won());
    EXPECT_EQ(Pref(keys::kPlayerCoins), kCoins + 250);
}

// ---------------------------------------------------------------- the bog and the tow hook

TEST_F(HazardLevel, TheBogHoldsATruckThatArrivesFlatOutUntilTheHookPullsItToTheStrip) {
    Load(2);
    Do("start");
    Do("drive");
    mudDetectorScript& bog = eng::Deref(Named("Mud:bog").GetComponent<mudDetectorScript>());
    const float drag = body().drag;
    Axis("Vertical", 1);
    ASSERT_TRUE(world.RunUntil([&] { return bog.true_race; }, 20));
    EXPECT_GT(car().speed(), 20) << "km/h: it came in fast";
    EXPECT_EQ(body().mass, mudDetectorScript::kStuckMass);
    EXPECT_TRUE(Active("hookbutton"));
    world.RunSeconds(4);
    const float stuckAt = Local().z;
    EXPECT_LT(stuckAt, 40) << "sunk in within a few metres of the edge at 33";
    // The wheels throw mud at the truck's tail while the throttle is down.
    int spraying = 0;
    for (eng::GameObject* s : AllNamed("spray"))
        if (s->activeInHierarchy()) {
            ++spraying;
            EXPECT_LT(glm::distance(s->transform().position(), vehicle().transform().position()), 3);
        }
    EXPECT_EQ(spraying, 2);

    world.RunSeconds(8);
    EXPECT_NEAR(Local().z, stuckAt, 0.3f) << "full throttle moves nothing in the bog";
    EXPECT_TRUE(bog.check_hook);
    EXPECT_FALSE(Named("HookFalse").activeInHierarchy());

    Do("hook");
    EXPECT_TRUE(HookStart::hookTrue());
    EXPECT_TRUE(Named("HookFalse").activeInHierarchy()) << "the hook shows the release strip";
    EXPECT_FALSE(Active("hookbutton")) << "one press tows";
    ASSERT_TRUE(world.RunUntil([&] { return HookStart::hookfalse(); }, 30)) << "towed to " << Local().z;
    EXPECT_GT(Local().z, 50) << "released on the strip past the bog";
    EXPECT_FALSE(bog.check_hook);
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(car().engineTorque, kBaseTorque);
    EXPECT_EQ(body().mass, mudDetectorScript::kFreedMass);
    EXPECT_EQ(body().drag, drag) << "the bog lets go of the truck";
    ASSERT_TRUE(world.RunUntil([&] { return Won() || Failed(); }, 30));
    EXPECT_TRUE(Won());
    EXPECT_EQ(Pref(keys::kPlayerCoins), kCoins + 250)
        << "the win pays; the bog's bank coins are off the line";
    EXPECT_FALSE(Named("HookFalse").activeSelf()) << "the strip works once";
}

// Level 12's second bog: its strip sits in the first bog's holder, so the one hook press that the
// game knows of (it shows the first bog's holder) brings both strips, and the second tow ends.
TEST_F(HazardLevel, TheSecondBogsStripShowsWithTheFirstAndEndsTheSecondTow) {
    Load(12);
    std::vector<eng::GameObject*> strips = AllNamed("HookFalse");
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0]->transform().parent(), strips[1]->transform().parent());
    mudDetectorScript& second = eng::Deref(Named("Mud:bog2").GetComponent<mudDetectorScript>());
    EXPECT_EQ(eng::Deref(strips[1]->GetComponent<HookFalse>()).mds.get(), &second);

    ::Autopilot& pilot = Autopilot();
    ASSERT_TRUE(world.RunUntil([&] { return second.true_race || Failed(); }, 150)) << pilot.Describe();
    EXPECT_FALSE(strips[0]->activeSelf()) << "the first strip went when the truck left it";
    EXPECT_TRUE(strips[1]->activeInHierarchy());
    ASSERT_TRUE(world.RunUntil([&] { return HookStart::hookTrue() || Failed(); }, 30)) << pilot.Describe();
    ASSERT_TRUE(world.RunUntil([&] { return HookStart::hookfalse() || Failed(); }, 40)) << pilot.Describe();
    EXPECT_FALSE(Failed());
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(car().engineTorque, kBaseTorque);
    ASSERT_TRUE(world.RunUntil([&] { return Won() || Failed(); }, 30)) << pilot.Describe();
    EXPECT_TRUE(Won());
}

// ---------------------------------------------------------------- power and heat

TEST_F(HazardLevel, TheRidgesStallThePlainEngineAndCookAnEngineLeftOnPower) {
    Load(3);
    const auto powered =
        std::find_if(level->route.begin(), level->route.end(), [](const content::RouteLeg& l) {
            return std::find(l.actions.begin(), l.actions.end(), "power on") != l.actions.end();
        });
    ASSERT_NE(powered, level->route.end());
    const std::size_t climb = std::size_t(powered - level->route.begin());
    const glm::vec2 top = powered->to;  // just over the first ridge
    DriveLegs(0, climb);                // started, in D, at the foot
    float highest = 0;
    world.RunUntil(
        [&] {
            highest = std::max(highest, Local().y);
            Steer(top, 8);
            return false;
        },
        25);
    EXPECT_LT(highest, 15) << "m: the first ridge top is at 16.7";
    EXPECT_GT(glm::distance(glm::vec2(Local().x, Local().z), top), 10);

    Do("power on");
    DriveLegs(climb, climb + 1);
    EXPECT_GT(Local().y, 15) << "on power it gets up";
    EXPECT_LT(Heat(), CustomScript::kAlarmHeat) << "one climb is not too much";

    // The rest of the way hard on the throttle with the lever left up.
    for (content::RouteLeg& leg : level->route) {
        std::erase(leg.actions, std::string("power off"));
        leg.speed = std::max(leg.speed, 12.0f);
    }
    DriveLegs(climb + 1, level->route.size());
    EXPECT_TRUE(Active("levelfail")) << "truck at " << Local().z << ", heat " << Heat();
    EXPECT_GT(Heat(), CustomScript::kFailHeat);
    EXPECT_FALSE(Won());
    EXPECT_EQ(world.log().Count("level failed"), 1);
}

// ---------------------------------------------------------------- rockfalls

struct Rockfall {
    int level;
    std::size_t legs;  // of the route driven first, through the first fall
};

struct RockfallTest : HazardLevel, ::testing::WithParamInterface<Rockfall> {};

TEST_P(RockfallTest, RocksFallBehindATruckThatKeepsGoingAndOnOneThatStops) {
    const Rockfall r = GetParam();
    Load(r.level);
    std::vector<eng::GameObject*> falls = AllNamed("stone");
    ASSERT_EQ(falls.size(), 2u);
    for (eng::GameObject* f : falls)
        EXPECT_FALSE(f->activeSelf()) << "held up until the truck passes the marker";

    DriveLegs(0, r.legs);  // through the first fall at the route's pace
    ASSERT_FALSE(Failed());
    EXPECT_TRUE(falls[0]->activeSelf());
    EXPECT_EQ(falls[0]->transform().childCount(), 0) << "the rocks that hit the dirt are gone";

    // Under the middle of the second fall.
    std::vector<const content::CareerProp*> stones;
    for (const content::CareerProp& p : level->props)
        if (p.kind == "stones") stones.push_back(&p);
    ASSERT_EQ(stones.size(), 2u);
    glm::vec2 stop{0, 0};
    const nlohmann::json& rocks = stones[1]->data.at("rocks");
    for (const nlohmann::json& at : rocks)
        stop += glm::vec2(at.at(0).get<float>(), at.at(2).get<float>()) / float(rocks.size());
    Do("power off");
    ASSERT_TRUE(world.RunUntil([&] { return Steer(stop, 5); }, 40)) << Local().x << ", " << Local().z;
    Do("brake");
    ASSERT_TRUE(world.RunUntil([&] { return Failed(); }, 5)) << "stopped under the rocks at " << Local().z;
    EXPECT_TRUE(falls[1]->activeSelf());
    EXPECT_GT(falls[1]->transform().childCount(), 0);
    EXPECT_LT(std::fabs(car().speed()), 1) << "km/h: standing in the open: only a rock could end it";
    EXPECT_TRUE(Active("gameoverCanvas"));
    EXPECT_EQ(Pref(keys::kPlayerCoins), kCoins);
}

INSTANTIATE_TEST_SUITE_P(HazardLevels, RockfallTest, ::testing::Values(Rockfall{4, 3}, Rockfall{11, 7}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

// ---------------------------------------------------------------- every hazard level

struct LevelLayoutTest : HazardLevel, ::testing::WithParamInterface<int> {};

// Each level sits on one spawn point of a square ground ringed by trees and ridges: a piece past
// the edge is a truck that falls out of the world, a route through the ring one that hits a pine.
TEST_P(LevelLayoutTest, EveryPieceStandsOnTheGroundAndTheWayIsClear) {
    Load(GetParam());
    const eng::Bounds ground = eng::Deref(Named("Terrain").GetComponent<eng::BoxCollider>()).bounds();
    int pieces = 0;
    for (eng::BoxCollider* c : Root().gameObject().GetComponentsInChildren<eng::BoxCollider>(true)) {
        const eng::Bounds b = c->bounds();
        ++pieces;
        EXPECT_TRUE(b.min().x >= ground.min().x && b.max().x <= ground.max().x &&
                    b.min().z >= ground.min().z && b.max().z <= ground.max().z)
            << c->gameObject().name();
    }
    EXPECT_GT(pieces, 5);

    // The way the route takes is clear of the country round the trails (the tree belt and the
    // ridges near the ground's edge): only the level's own pieces stand in it.
    std::vector<eng::Bounds> scenery;
    world.engine().ForEachObject([&](eng::GameObject& go) {
        if (!go.CompareTag("Enviroment") || go.transform().IsChildOf(Root())) return;
        if (auto* c = go.GetComponent<eng::BoxCollider>(); c && !c->isTrigger) scenery.push_back(c->bounds());
    });
    ASSERT_FALSE(scenery.empty()) << "the scene has its country";
    constexpr float kClearance = 4;  // m either side of the line
    glm::vec2 from{0, 0};
    for (const content::RouteLeg& leg : level->route) {
        const float length = glm::distance(from, leg.to);
        for (float d = 0; d <= length; d += 1) {
            const glm::vec2 p = from + (leg.to - from) * (length > 0 ? d / length : 0.0f);
            const glm::vec3 at = Root().TransformPoint({p.x, 0, p.y});
            for (const eng::Bounds& b : scenery)
                ASSERT_FALSE(at.x > b.min().x - kClearance && at.x < b.max().x + kClearance &&
                             at.z > b.min().z - kClearance && at.z < b.max().z + kClearance)
                    << "scenery on the way at " << p.x << ", " << p.y;
        }
        from = leg.to;
    }
}

INSTANTIATE_TEST_SUITE_P(HazardLevels, LevelLayoutTest, ::testing::Values(1, 2, 3, 4, 10, 11, 12),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

// A truck half-way up a steep climb steers for a point ahead on the route line (on the ground far
// below its nose) as ahead, not as behind it.
TEST(AutopilotOnClimbs, APitchedTruckSteersForThePointAhead) {
    const glm::quat climbing = glm::angleAxis(glm::radians(-35.0f), glm::vec3(1, 0, 0));
    const glm::vec3 truck{0, 15, 20};
    EXPECT_NEAR(Autopilot::PursuitSteer(truck, climbing, {0, 0, 26}, false, 3, 38), 0, 1e-4f);
    const float right = Autopilot::PursuitSteer(truck, climbing, {1, 0, 26}, false, 3, 38);
    EXPECT_GT(right, 0.05f);
    EXPECT_LT(right, 0.6f) << "a touch to the right, not full lock";
}

}  // namespace
