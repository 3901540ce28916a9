// Career level 0 in the real gameplay scene with the real pickup: the truck waits frozen for the
// start button, stays put in neutral, drives once the selector is at D, and the level ends at
// the finish with the reward, or in the rocks beside the trail with nothing.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/vehicle/CarController.h"
#include "engine/ui/Widgets.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/match/MatchFixture.h"

namespace {

struct CareerSceneTest : match_test::MatchTest {
    int coinsBefore = 500;

    CareerSceneTest() {
        UseDrivableVehicles();
        eng::Prefs::setInt(keys::kSelectedVehicleIndex, 0);
        eng::Prefs::setInt(keys::kModeSelection, 1);
        eng::Prefs::setInt(keys::kLevelIndex, 0);
        eng::Prefs::setInt(keys::kUnlockLevels, 0);
        eng::Prefs::setInt(keys::kPlayerCoins, coinsBefore);
    }
    ~CareerSceneTest() override {
        world.engine().input().ClearAxis("Vertical");
        world.engine().input().ClearAxis("Horizontal");
        eng::Time::setTimeScale(1);
    }
    eng::CarController& car() { return eng::Deref(vehicle().GetComponent<eng::CarController>()); }
    eng::Slider& slider(const std::string& name) {
        return eng::Deref(eng::Deref(world.engine().FindByName(name)).GetComponent<eng::Slider>());
    }
    glm::vec3 Position() { return vehicle().transform().position(); }
    void Axis(const char* axis, float v) { world.engine().input().SetAxis(axis, v); }

    // The level loaded and its first second played, then the start button and the drive gear.
    void StartAndSelectDrive() {
        Play();
        world.RunSeconds(1);
        world.Click("startenginebutton");
        world.RunFrames(1);  // the driving controls come up
        slider("gearSlider").setValue(0);
    }
};

TEST_F(CareerSceneTest, FrozenUntilStartThenNeutralHoldsThenDriveReachesTheFinish) {
    Play();
    world.RunSeconds(1);
    ASSERT_NE(world.engine().FindByName("CareerLevel:0"), nullptr);
    EXPECT_TRUE(body().isKinematic);
    EXPECT_FALSE(car().engineRunning);
    EXPECT_TRUE(Active("startbutton_direction"));
    EXPECT_FALSE(Active("controllbutton"));

    const glm::vec3 spawn = Position();
    Axis("Vertical", 1);
    world.RunSeconds(1);
    EXPECT_LT(glm::distance(Position(), spawn), 0.05f) << "a frozen truck does not move";

    world.Click("startenginebutton");
    EXPECT_TRUE(car().engineRunning);
    EXPECT_FALSE(body().isKinematic);
    EXPECT_TRUE(Active("controllbutton"));
    EXPECT_FALSE(Active("startenginebutton"));
    EXPECT_FALSE(Active("startbutton_direction"));
    EXPECT_TRUE(Active("geardirection"));

    world.RunSeconds(1.5);
    EXPECT_LT(glm::distance(Position(), spawn), 0.5f) << "in neutral the throttle only revs";

    slider("gearSlider").setValue(0);
    EXPECT_TRUE(Active("D"));
    EXPECT_FALSE(Active("N"));
    EXPECT_FALSE(Active("geardirection"));
    ASSERT_TRUE(world.RunUntil([&] { return Active("gamewinCanvas"); }, 30))
        << "truck at " << Position().x << ", " << Position().z;
    EXPECT_EQ(Pref(keys::kPlayerCoins), coinsBefore + 250) << "the straight line takes no coin";
    EXPECT_EQ(Pref(keys::kUnlockLevels), 1);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_FALSE(Active("gameoverCanvas"));
    EXPECT_GT(Position().z - spawn.z, 45);
}

TEST_F(CareerSceneTest, PowerLeverAddsTorqueOnceAndTakesItBack) {
    StartAndSelectDrive();
    const float base = car().engineTorque;
    eng::Slider& lever = slider("wheel_power");
    for (auto [value, torque] : {std::pair{1.0f, base + 8000}, std::pair{0.5f, base + 8000},
                                 std::pair{1.0f, base + 8000}, std::pair{0.0f, base}}) {
        lever.setValue(value);
        EXPECT_FLOAT_EQ(car().engineTorque, torque) << "lever at " << value;
    }
}

TEST_F(CareerSceneTest, SteeringIntoTheRocksFailsTheLevelWithNoReward) {
    StartAndSelectDrive();
    Axis("Vertical", 1);
    world.RunSeconds(1.5);
    const glm::vec3 spawn = Position();
    Axis("Horizontal", 1);
    ASSERT_TRUE(world.RunUntil([&] { return Active("gameoverCanvas"); }, 30))
        << "truck at " << Position().x << ", " << Position().z;
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_GT(Position().x - spawn.x, 3) << "the cab met the rock wall on the right";
    EXPECT_TRUE(world.log().Contains("Level fail"));
    EXPECT_EQ(Pref(keys::kPlayerCoins), coinsBefore);
    EXPECT_EQ(Pref(keys::kUnlockLevels), 0);
    EXPECT_FALSE(Active("gamewinCanvas"));
}

TEST_F(CareerSceneTest, ACoinOffTheLinePaysTenOnceAndShowsItsLabel) {
    StartAndSelectDrive();
    eng::GameObject& coin = eng::Deref(world.engine().FindByName("Coin:4"));
    for (int pass = 0; pass < 2; ++pass) {
        vehicle().transform().setPosition(coin.transform().position() - glm::vec3(0, 0.5f, 0));
        world.RunFrames(3);
    }
    EXPECT_EQ(Pref(keys::kPlayerCoins), coinsBefore + 10);
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_TRUE(Active("Coins_add"));
    world.RunSeconds(1.2);
    EXPECT_FALSE(Active("Coins_add")) << "the label hides itself after a second";
}

TEST_F(CareerSceneTest, FinishLampsLightOnlyForTheNightScene) {
    for (auto [scene, lit] : {std::pair{"gameplay", false}, std::pair{"NightGamePlay", true}}) {
        eng::Prefs::setString(keys::kSceneIndex, scene);
        Play(scene);
        eng::GameObject& level = eng::Deref(world.engine().FindByName("CareerLevel:0"));
        eng::GameObject& lamps = eng::Deref(level.transform().Find("finishLamps")).gameObject();
        EXPECT_EQ(lamps.activeSelf(), lit) << scene;
        EXPECT_EQ(lamps.transform().childCount(), 2) << scene;
    }
}

TEST_F(CareerSceneTest, ALevelWithoutLayoutKeepsTheMatchOnly) {
    eng::Prefs::setInt(keys::kLevelIndex, 9);
    Play();
    world.RunSeconds(1);
    EXPECT_EQ(world.engine().FindByName("GamePlayHandler"), nullptr);
    EXPECT_FALSE(body().isKinematic);
    EXPECT_TRUE(car().engineRunning);
}

}  // namespace
