// The tow hook: torque with and without power mode, the line, anchors, the release volume, the
// shared flags, and the stuck zone.
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "game/levels/HookDetector.h"
#include "game/levels/HookFalse.h"
#include "game/levels/HookStart.h"
#include "game/levels/TowLine.h"
#include "game/levels/TowRope.h"
#include "game/levels/TreeName.h"
#include "game/levels/mudDetectorScript.h"
#include "tests/game/levels/LevelFixture.h"

using levels_test::LevelTest;

namespace {

struct HookTest : LevelTest {
    HookStart* hook = nullptr;
    eng::LineRenderer* line = nullptr;

    HookTest() {
        auto& point = eng::GameObject::Create("HookPoint");
        point.transform().SetParent(&truck->transform(), false);
        point.transform().setLocalPosition({0, 1, 2});
        levels::AddTowLine(point);
        hook = &point.AddComponent<HookStart>();
        world.RunFrames(3);  // the base torque is read in the first three frames
        line = hook->line();
    }
    eng::GameObject& Anchor(const std::string& name, glm::vec3 pos) {
        auto& go = eng::GameObject::Create(name);
        go.setTag("hookTree");
        go.transform().setPosition(pos);
        return go;
    }
    // The release volume ahead of the truck.
    eng::GameObject& Release(float z) {
        auto& v = Volume("HookFalse", z);
        v.AddComponent<HookFalse>();
        return v;
    }
    std::pair<bool, bool> Flags() { return {HookStart::hookTrue(), HookStart::hookfalse()}; }
};

TEST_F(HookTest, TowWithoutPowerModeAddsTorqueUntilTheReleaseVolume) {
    auto& tree = Anchor("Tree", {10, 0, 30});
    Release(8);
    hook->HookedClicked();
    EXPECT_EQ(car->engineTorque, kBaseTorque + 8000);  // 11000 while towing
    EXPECT_EQ(Flags(), std::make_pair(true, false));
    ASSERT_TRUE(line);
    EXPECT_TRUE(levels::LineShown(*line));
    EXPECT_EQ(levels::LinePoint(*line, 1), tree.transform().position());
    EXPECT_TRUE(world.log().Contains("Selected Tree: Tree"));
    EXPECT_TRUE(world.log().Contains("Desired Tree: Tree (GameObject)"));

    Slide(10);
    world.RunSeconds(0.3);  // the line follows the truck
    EXPECT_EQ(levels::LinePoint(*line, 0), hook->transform().position());
    EXPECT_EQ(car->engineTorque, kBaseTorque + 8000);

    world.RunSeconds(0.7);  // into the release volume
    EXPECT_EQ(Flags(), std::make_pair(false, true));
    EXPECT_EQ(car->engineTorque, kBaseTorque);
    EXPECT_FALSE(levels::LineShown(*line));
}

TEST_F(HookTest, PowerModeTorqueIsLeftAloneByHookAndRelease) {
    Anchor("Tree", {0, 0, 30});
    Release(8);
    script->PowerON();
    EXPECT_EQ(car->engineTorque, kBaseTorque + 8000);
    car->engineTorque = 9500;  // whatever power mode set: the hook does not touch it
    hook->HookedClicked();
    EXPECT_EQ(car->engineTorque, 9500);
    EXPECT_TRUE(HookStart::hookTrue());
    Slide(10);
    world.RunSeconds(1.5);
    EXPECT_TRUE(HookStart::hookfalse());
    EXPECT_EQ(car->engineTorque, 9500);
}

TEST_F(HookTest, TwoAnchorsWithOneNameAlwaysDrawToTheFirst) {
    auto& first = Anchor("Oak", {-10, 0, 20});
    Anchor("Oak", {10, 0, 40});
    Anchor("Pine", {0, 0, 60});
    int pines = 0;
    for (int i = 0; i < 30; ++i) {
        hook->HookedClicked();
        const glm::vec3 end = levels::LinePoint(*line, 1);
        if (hook->tarName == "Pine") {
            ++pines;
            EXPECT_EQ(end, glm::vec3(0, 0, 60));
        } else {
            EXPECT_EQ(end, first.transform().position());
            EXPECT_EQ(hook->desiredTarget(), &first);
        }
    }
    EXPECT_GT(pines, 0);  // the draw is random among the three
    EXPECT_LT(pines, 30);
}

TEST_F(HookTest, PressWithoutAnchorsChangesNothing) {
    hook->HookedClicked();
    EXPECT_EQ(car->engineTorque, kBaseTorque);
    EXPECT_EQ(Flags(), std::make_pair(false, false));
    EXPECT_FALSE(levels::LineShown(*line));
    EXPECT_FALSE(world.log().Contains("Selected Tree"));
}

TEST_F(HookTest, ReleaseVolumeWorksOnceAndGoesWhenThePlayerLeaves) {
    Anchor("Tree", {0, 0, 40});
    auto& release = Release(4);
    hook->HookedClicked();
    Slide(10);
    world.RunSeconds(1.5);  // through the volume and out
    EXPECT_FALSE(release.activeSelf());
    hook->HookedClicked();  // a second tow in this level needs another release volume
    PlaceTruck(-6);
    Slide(10);
    world.RunSeconds(1.5);  // through where the volume was
    EXPECT_EQ(Flags(), std::make_pair(true, false));
    EXPECT_EQ(car->engineTorque, kBaseTorque + 8000);
}

TEST_F(HookTest, ReleaseClearsTheMudsStuckPhase) {
    Anchor("Tree", {0, 0, 40});
    auto& mud = eng::GameObject::Create("Mud").AddComponent<mudDetectorScript>();
    mud.check_hook = true;
    Release(4).GetComponent<HookFalse>()->mds = &mud;
    hook->HookedClicked();
    Slide(10);
    world.RunSeconds(0.6);
    EXPECT_FALSE(mud.check_hook);
}

TEST(HookFlagsTest, NewSceneHookClearsOnlyTheReleasedFlag) {
    testing_support::TestWorld world{{.registerContent = false}};
    EXPECT_EQ(std::make_pair(HookStart::hookTrue(), HookStart::hookfalse()), std::make_pair(false, false));
    HookStart::hookTrue() = true;  // a tow carried over from the last level
    HookStart::hookfalse() = true;
    eng::GameObject::Create("HookPoint").AddComponent<HookStart>();
    EXPECT_TRUE(HookStart::hookTrue());
    EXPECT_FALSE(HookStart::hookfalse());
    testing_support::TestWorld next{{.registerContent = false}};  // a new run starts clean
    EXPECT_FALSE(HookStart::hookTrue());
}

TEST_F(HookTest, CarriedOverTowReleasedHereRestoresTheBaseTorque) {
    // The tow was started in the last level, so no press here set a tow torque.
    HookStart::hookTrue() = true;
    car->engineTorque = kBaseTorque;
    world.RunFrames(2);
    EXPECT_FALSE(levels::LineShown(*line));  // no anchor chosen here: the line is left alone
    HookStart::Release();
    world.RunFrames(2);
    EXPECT_EQ(car->engineTorque, kBaseTorque);
    EXPECT_FALSE(HookStart::hookTrue());
}

TEST_F(HookTest, StuckZoneTakesTheTorqueUnlessInPowerMode) {
    struct Case {
        bool power;
        float expected;
    };
    for (Case c : {Case{false, 10}, Case{true, kBaseTorque + 8000}}) {
        SCOPED_TRACE(c.power);
        PlaceTruck(0);
        if (c.power) script->PowerON();
        auto& zone = Volume("StuckZone", 6);
        zone.AddComponent<HookDetector>();
        world.RunFrames(3);
        Slide(10);
        world.RunSeconds(0.5);
        EXPECT_EQ(car->engineTorque, c.expected);
        eng::Destroy(zone);
        if (c.power) script->PowerOff();
        car->engineTorque = kBaseTorque;
    }
}

TEST_F(HookTest, PointingAtAnAnchorNamesIt) {
    auto& tree = Anchor("BigOak", {0, 0, 30});
    auto& name = tree.AddComponent<TreeName>();
    world.RunFrames(1);
    EXPECT_EQ(name.hook(), hook);
    name.OnMouseEnter();
    EXPECT_EQ(name.targetTree, "BigOak");
    EXPECT_TRUE(world.log().Contains("Clicked"));
}

}  // namespace

// The rope has a length: coming in faster than the winch reels it makes it hang, the winch
// straightens it again, and pulling away keeps it taut.
TEST_F(HookTest, TheTowRopeHangsWhenSlackAndIsStraightWhenTaut) {
    Anchor("Tree", {0, 0, 60});
    hook->HookedClicked();
    auto* rope = hook->GetComponent<levels::TowRope>();
    ASSERT_TRUE(rope);
    world.RunFrames(2);
    EXPECT_EQ(rope->drop(), 0) << "hooked taut";

    Slide(10);
    world.RunSeconds(1);
    EXPECT_TRUE(rope->slack());
    EXPECT_GT(rope->drop(), 0.5f) << "m at the middle";
    EXPECT_LE(rope->drop(), levels::TowRope::kMaxDrop + 1e-4f);

    Slide(0);
    world.RunSeconds(8);  // the winch takes the slack in
    EXPECT_FALSE(rope->slack());
    EXPECT_EQ(rope->drop(), 0);

    Slide(-5);
    world.RunSeconds(0.5);
    EXPECT_EQ(rope->drop(), 0) << "pulled taut";
    EXPECT_NEAR(rope->ropeLength(), rope->span(), 1e-3f);

    HookStart::Release();
    world.RunFrames(2);
    EXPECT_EQ(rope->ropeLength(), 0) << "the next tow starts from where it is hooked";
}
