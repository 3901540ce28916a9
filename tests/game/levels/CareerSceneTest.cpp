// Career level 0 in the real gameplay scene with the real pickup: the truck waits frozen for the
// start button, stays put in neutral, drives once the selector is at D, and the level ends at
// the finish with the reward, or in the rocks beside the trail with nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/scenes/CareerLevels.h"
#include "content/scenes/FreeRoamMaps.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "game/levels/CustomScript.h"
#include "game/levels/HookStart.h"
#include "game/levels/TowLine.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/levels/CareerFixture.h"

namespace {

// Plays career level 0 with nothing unlocked. The base fixture has already chosen the vehicle,
// career mode and a balance of 500 coins, and its destructor clears both axes and restores the
// game speed, so a test may end with the throttle down or time stopped.
struct CareerSceneTest : levels_test::CareerLevelTest {
    static constexpr int coinsBefore = kCoins;

    // These have to be stored before Play, because the level and what is unlocked are taken from
    // the preferences. A test that wants another level or mode overwrites them before it calls
    // Play.
    CareerSceneTest() {
        eng::Prefs::setInt(keys::kLevelIndex, 0);
        eng::Prefs::setInt(keys::kUnlockLevels, 0);
    }
    eng::Slider& slider(const std::string& name) {
        return eng::Deref(eng::Deref(world.engine().FindByName(name)).GetComponent<eng::Slider>());
    }
    glm::vec3 Position() { return vehicle().transform().position(); }
    // The value stays in force over the following frames until it is set again, so one call is
    // enough to hold the throttle or the wheel.
    void Axis(const char* axis, float v) { world.engine().input().SetAxis(axis, v); }

    // The level loaded and its first second played, then the start button and the drive gear.
    void StartAndSelectDrive() {
        // The order matters: the start button unfreezes the truck and brings up the driving
        // controls, and the gear slider belongs to those controls. A slider value of 0 selects D.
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
    // The throttle is held from here to the finish. The same input does nothing while frozen, only
    // revs in neutral, and moves the truck once the gear changes.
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
    // The tolerance is wider than for the frozen truck because the body is now simulated and may
    // settle a little on its wheels.
    EXPECT_LT(glm::distance(Position(), spawn), 0.5f) << "in neutral the throttle only revs";

    slider("gearSlider").setValue(0);
    EXPECT_TRUE(Active("D"));
    EXPECT_FALSE(Active("N"));
    EXPECT_FALSE(Active("geardirection"));
    // Waits for the win panel for up to 30 seconds of game time; on a timeout the message says
    // where the truck got stuck.
    ASSERT_TRUE(world.RunUntil([&] { return Active("gamewinCanvas"); }, 30))
        << "truck at " << Position().x << ", " << Position().z;
    // The balance goes from 500 to 750. Any coin picked up on the way would add 10, so the exact
    // value also proves that the straight line misses them all.
    EXPECT_EQ(Pref(keys::kPlayerCoins), coinsBefore + 250) << "the straight line takes no coin";
    EXPECT_EQ(Pref(keys::kUnlockLevels), 1);
    // Winning stops the game clock, which is why the fixture has to set it back to 1 afterwards.
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_FALSE(Active("gameoverCanvas"));
    EXPECT_GT(Position().z - spawn.z, 45);
}

// The scene's lever reaches the player's truck; that it applies once each way is the lever's own
// table (DashboardTest).
TEST_F(CareerSceneTest, PowerLeverReachesThePlayersTruck) {
    StartAndSelectDrive();
    // The base is read after the start so that the lever's effect is measured on the running
    // truck. Pulling the lever adds 8000, and returning it must restore exactly this value.
    const float base = car().engineTorque;
    eng::Slider& lever = slider("wheel_power");
    lever.setValue(1.0f);
    EXPECT_FLOAT_EQ(car().engineTorque, base + 8000);
    lever.setValue(0.0f);
    EXPECT_FLOAT_EQ(car().engineTorque, base);
}

TEST_F(CareerSceneTest, SteeringIntoTheRocksFailsTheLevelWithNoReward) {
    StartAndSelectDrive();
    Axis("Vertical", 1);
    world.RunSeconds(1.5);
    // Taken after 1.5 seconds of straight driving, so despite its name this is the place where the
    // steering begins, and the sideways distance below is measured from it.
    const glm::vec3 spawn = Position();
    // Full right with the throttle still held, so the truck turns off the trail under power until
    // the fail panel appears.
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

// A level's coin is wired to the store and the scene's label; that it pays once and the label
// hides again is the coin's own test (ControllerTest).
TEST_F(CareerSceneTest, ACoinOffTheLinePaysIntoTheStoreAndShowsTheScenesLabel) {
    StartAndSelectDrive();
    eng::GameObject& coin = eng::Deref(world.engine().FindByName("Coin:4"));
    // Moves the truck onto the coin, half a unit below its centre, instead of driving there. The
    // few frames after it let the physics report the contact.
    vehicle().transform().setPosition(coin.transform().position() - glm::vec3(0, 0.5f, 0));
    world.RunFrames(3);
    EXPECT_EQ(Pref(keys::kPlayerCoins), coinsBefore + 10);
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_TRUE(Active("Coins_add"));
}

TEST_F(CareerSceneTest, FinishLampsLightOnlyForTheNightScene) {
    // The preference and the loaded scene are set to the same name in each round. Both lamps exist
    // in either scene, and only their being active differs.
    for (auto [scene, lit] : {std::pair{"gameplay", false}, std::pair{"NightGamePlay", true}}) {
        eng::Prefs::setString(keys::kSceneIndex, scene);
        Play(scene);
        eng::GameObject& level = eng::Deref(world.engine().FindByName("CareerLevel:0"));
        eng::GameObject& lamps = eng::Deref(level.transform().Find("finishLamps")).gameObject();
        EXPECT_EQ(lamps.activeSelf(), lit) << scene;
        EXPECT_EQ(lamps.transform().childCount(), 2) << scene;
    }
}

TEST_F(CareerSceneTest, HookButtonTowsTheTruckToAnAnchorFromItsBumper) {
    StartAndSelectDrive();
    // The normal torque, taken before the hook adds its own; Release has to bring the engine back
    // to this.
    const float base = car().engineTorque;
    // The anchor is made while the level runs, 30 ahead of the truck and 2 above it. The test
    // gives it the hookTree tag before the click so that the hook has something to attach to.
    eng::GameObject& tree = world.engine().activeScene().CreateGameObject("oak");
    tree.setTag("hookTree");
    tree.transform().setPosition(Position() + glm::vec3(0, 2, 30));
    eng::GameObject& button = Named("hookbutton");
    button.SetActive(true);  // the mud shows it
    world.Click("hookbutton");

    EXPECT_TRUE(HookStart::hookTrue());
    EXPECT_FLOAT_EQ(car().engineTorque, base + HookStart::kHookTorque);
    EXPECT_FALSE(button.activeSelf());
    EXPECT_EQ(Pref(keys::IndexedKey(keys::kDirection, 2)), 1);
    eng::GameObject& hook = eng::Deref(world.engine().FindByName("hookPoint"));
    EXPECT_EQ(hook.transform().parent(), &vehicle().transform());
    EXPECT_GT(hook.transform().localPosition().z, 0) << "on the front bumper";
    eng::LineRenderer& line = eng::Deref(levels::LineOn(hook).get());
    // Gives the line time to update its ends. Point 1 is then the anchor's position, and point 0
    // follows the hook on the bumper within a small tolerance.
    world.RunFrames(2);
    EXPECT_TRUE(levels::LineShown(line));
    EXPECT_EQ(levels::LinePoint(line, 1), tree.transform().position());
    EXPECT_LT(glm::distance(levels::LinePoint(line, 0), hook.transform().position()), 0.05f);

    // Ends the tow without the button; the torque drops back to the base and the line is hidden by
    // the next frame.
    HookStart::Release();
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(car().engineTorque, base);
    EXPECT_FALSE(levels::LineShown(line));
}

TEST_F(CareerSceneTest, HeatBarFollowsTheTruckAndOverheatingShowsTheFailedPanelOnce) {
    // 99 is above the failure limit, so if the stored heat were carried into the new level the
    // failed panel would show at once.
    eng::Prefs::setFloat(keys::kEngineHeatValue, 99);  // what the last level's truck left behind
    StartAndSelectDrive();
    EXPECT_FALSE(Active("levelfail")) << "a fresh truck starts cold";
    car().useEngineHeat = false;  // the test sets the temperature
    eng::Image& bar =
        eng::Deref(eng::Deref(world.engine().FindByName("EngineCoolBar")).GetComponent<eng::Image>());
    // The bar shows heat divided by 100, so 80 fills it to 0.8. The alarm is on at 80 but off
    // again at 95, and 95 is still not a failure; only 96, below, goes over the limit.
    for (auto [heat, alarm] : {std::pair{40.0f, false}, std::pair{80.0f, true}, std::pair{95.0f, false}}) {
        car().engineHeat = heat;
        world.RunFrames(2);
        EXPECT_NEAR(bar.fillAmount, heat / 100, 1e-4f) << heat;
        EXPECT_EQ(Active("heatalarm"), alarm) << heat;
        EXPECT_FALSE(Active("levelfail")) << heat;
    }
    car().engineHeat = 96;
    world.RunFrames(2);
    EXPECT_TRUE(Active("levelfail"));
    EXPECT_FALSE(Active("heatalarm"));
    // Two frames have passed at 96, so a count of one shows that the failure is reported once and
    // not on every frame.
    EXPECT_EQ(world.log().Count("level failed"), 1);
}

// The offroad controller belongs to offroad play; a highway match on the same ground has none and
// drives at once.
TEST_F(CareerSceneTest, AHighwayMatchHasNoLevelController) {
    // The level preference is still 0, so it is the game type that keeps the level controller and
    // its script out of the scene, and with them the frozen start.
    PlayType(KDX_GameplayHandler::GameType::highwayMode);
    world.RunSeconds(1);
    EXPECT_EQ(world.engine().FindByName("GamePlayHandler"), nullptr);
    EXPECT_EQ(world.engine().FindByName("CustomScript"), nullptr);
    EXPECT_FALSE(body().isKinematic);
    EXPECT_TRUE(car().engineRunning);
}

// What follows the stored level and map: the light rig, the hook start object on the truck, and
// the win panel's Next button (both of these by the stored level, whatever the mode).
TEST_F(CareerSceneTest, LightRigHookAndNextFollowTheStoredLevelAndMap) {
    // In mode 1 the light follows the level, in mode 0 the map. With mode 0, level 2 and map 1,
    // the forest rig comes from the map, while the hook and the Next button come from level 2.
    struct Case {
        int mode, level, map;
        const char* rig;
        bool hook, next;
    } cases[] = {
        {1, 8, 0, "desertlight", false, true},  // a desert level without a tow
        {1, 5, 0, "foresetlight", true, true},
        {1, 14, 0, "desertlight", false, false},       // the last level
        {0, 14, 0, "directionallight", false, false},  // free roam after the last level
        {0, 2, 1, "foresetlight", true, true},
        {0, 9, 2, "desertlight", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " level " << c.level << " map " << c.map);
        eng::Prefs::setInt(keys::kModeSelection, c.mode);
        eng::Prefs::setInt(keys::kLevelIndex, c.level);
        eng::Prefs::setInt(keys::kFreeModes, c.map);
        Play();
        world.RunFrames(3);
        // Checks all three rigs, so a second light left on is caught as well. Named is used
        // because the rigs that are switched off have to be found too.
        for (const char* rig : {"directionallight", "foresetlight", "desertlight"})
            EXPECT_EQ(Named(rig).activeSelf(), std::string(rig) == c.rig) << rig;
        EXPECT_EQ(Named("hookPoint").activeSelf(), c.hook);
        EXPECT_EQ(Named("NextClick").activeSelf(), c.next);
        for (const eng::LogMessage& m : world.log().messages())
            EXPECT_NE(m.level, eng::LogLevel::Error) << m.text;
        // Cleared after each case so that an error in the next one is reported under its own mode,
        // level and map.
        world.log().Clear();
    }
}

TEST_F(CareerSceneTest, FreeRoamShowsOnlyTheChosenMapsCoinsAndPutsTheWarehouseAway) {
    eng::Prefs::setInt(keys::kModeSelection, 0);
    eng::Prefs::setInt(keys::kFreeModes, 1);
    eng::Prefs::setInt(keys::kLevelIndex, 8);  // a desert level: the map's own light wins
    Play();
    world.RunFrames(3);
    for (auto [name, on] : {std::pair{"coin_offroad", false}, std::pair{"coin_forest", true},
                            std::pair{"coin_Desert", false}, std::pair{"directionallight", false},
                            std::pair{"foresetlight", true}, std::pair{"desertlight", false}})
        EXPECT_EQ(Named(name).activeSelf(), on) << name;
    EXPECT_FALSE(Named("warehouse").activeSelf());
    EXPECT_TRUE(Active("Coin_panel"));

    // Each map's coins sit in its own set.
    const auto coinsOf = [](int map) {
        // Counts the coins in the map's own data, to be compared with the objects built in the
        // scene. A map that cannot be loaded gives -1, which no child count can equal, so it fails
        // instead of passing as an empty map.
        const std::optional<content::CareerLevel> m = content::FindFreeRoamMap(map);
        return m ? int(std::count_if(m->props.begin(), m->props.end(),
                                     [](const auto& p) { return p.kind == "coin"; }))
                 : -1;
    };
    EXPECT_GE(coinsOf(1), 24);
    for (auto [map, set] :
         {std::pair{0, "coin_offroad"}, std::pair{1, "coin_forest"}, std::pair{2, "coin_Desert"}})
        EXPECT_EQ(Named(set).transform().childCount(), coinsOf(map)) << set;
    // The forest map starts the truck at spawn point 5, although the stored level is 8; the
    // tolerance leaves room for it to settle on the ground.
    EXPECT_LT(glm::distance(Position(), Named("spawnPoint:5").transform().position()), 1.5f);

    // A forest coin taken shows on the counter at once.
    eng::Transform& coin = *Named("coin_forest").transform().children().front();
    // The truck is put on the first coin of the forest set, which takes the balance from 500 to
    // 510 in both the store and the counter's text.
    vehicle().transform().setPosition(coin.position() - glm::vec3(0, 0.5f, 0));
    world.RunFrames(3);
    EXPECT_EQ(Pref(keys::kPlayerCoins), coinsBefore + 10);
    EXPECT_EQ(eng::Deref(Named("coins").GetComponent<eng::Text>()).text, std::to_string(coinsBefore + 10));
    EXPECT_EQ(eng::Deref(eng::FindObjectOfType<CustomScript>()).levelContent(), nullptr)
        << "no career content in free roam";
}

TEST_F(CareerSceneTest, TheLevelScriptCreatesTheStoredLevelsContent) {
    Play();
    CustomScript& script = eng::Deref(eng::FindObjectOfType<CustomScript>());
    // Fifteen entries are levels 0 to 14, which is why level 14 is the one without a Next button
    // in the table above.
    ASSERT_EQ(script.LevelsArray.size(), 15u);
    eng::GameObject& content = eng::Deref(script.levelContent());
    EXPECT_EQ(content.name(), "CareerLevel0(Clone)");
    eng::GameObject& layout = eng::Deref(content.transform().Find("CareerLevel:0")).gameObject();
    const std::optional<content::CareerLevel> level0 = content::FindCareerLevel(0);
    ASSERT_TRUE(level0);
    // One child per prop in the level data plus one for the lamps, so a prop that builds no
    // object, or more than one, changes the count.
    EXPECT_EQ(layout.transform().childCount(), int(level0->props.size()) + 1)
        << "every piece and the finish lamps";
    const glm::vec3 spawn = Named("spawnPoint:0").transform().position();
    // The layout takes x and z from the spawn point but stays at height 0, so prop heights are
    // measured from the scene's zero level and not from the raised spawn point.
    EXPECT_EQ(layout.transform().position(), glm::vec3(spawn.x, 0, spawn.z));
}

// The level files: a good one is read prop by prop, a broken one counts as no level and says why.
TEST(CareerLevelFileTest, ReadsPropsAndRefusesBrokenFiles) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "towline_career_levels";
    fs::create_directories(dir / "levels");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before anything reads it.
    std::ofstream(dir / "levels/level1.json")
        << R"({"title": "Ridge", "props": [{"kind": "rock", "position": [1, 2, 3], "size": [4, 5, 6]},
                                           {"kind": "hill", "position": [0, 0, 9], "size": [8, 1, 8], "pitch": -3}]})";
    // Level 2 has a kind that does not exist, and level 3 a position with two numbers instead of
    // three. Either one has to reject the whole file, not just the prop.
    std::ofstream(dir / "levels/level2.json")
        << R"({"props": [{"kind": "lake", "position": [0, 0, 0], "size": [1, 1, 1]}]})";
    std::ofstream(dir / "levels/level3.json") << R"({"props": [{"kind": "goal", "position": [0, 0]}]})";
    const char* before = std::getenv("TOWLINE_CONTENT_DIR");
    // Copied because the pointer from getenv may no longer be valid once setenv has run;
    // afterwards the pointer serves only to tell whether the variable was set at all.
    const std::string saved = before ? before : "";
    ::setenv("TOWLINE_CONTENT_DIR", dir.c_str(), 1);
    {
        // The inner block ends this world before the variable is restored and the directory
        // deleted, so it does not outlive the content it was pointed at.
        testing_support::TestWorld world{{.registerContent = false}};
        std::optional<content::CareerLevel> ridge = content::FindCareerLevel(1);
        ASSERT_TRUE(ridge);
        EXPECT_EQ(ridge->title, "Ridge");
        ASSERT_EQ(ridge->props.size(), 2u);
        EXPECT_EQ(ridge->props[0].kind, "rock");
        EXPECT_EQ(ridge->props[0].position, glm::vec3(1, 2, 3));
        EXPECT_EQ(ridge->props[0].size, glm::vec3(4, 5, 6));
        // The first prop names no pitch and gets 0, while the second keeps its own -3.
        EXPECT_EQ(ridge->props[0].pitch, 0);
        EXPECT_EQ(ridge->props[1].pitch, -3);
        for (int broken : {2, 3}) EXPECT_FALSE(content::FindCareerLevel(broken)) << broken;
        EXPECT_TRUE(world.log().Contains("unknown prop kind 'lake'"));
        EXPECT_TRUE(world.log().Contains("level3.json"));
        // No file was written for level 4, and -1 is not a level number; both simply count as no
        // level.
        for (int absent : {4, -1}) EXPECT_FALSE(content::FindCareerLevel(absent)) << absent;
    }
    if (before)
        ::setenv("TOWLINE_CONTENT_DIR", saved.c_str(), 1);
    else
        ::unsetenv("TOWLINE_CONTENT_DIR");
    fs::remove_all(dir);
}

}  // namespace
