// The level controller: start-up by mode, level and map, the frozen truck, win and fail with the
// coin reward and the rate prompt, the graphics level, the overturn rule; and the volumes and
// small scripts placed in the levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessing.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/services/Application.h"
#include "engine/ui/Animator.h"
#include "engine/vehicle/TankController.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdController.h"
#include "game/ads/MyAdsFunctions.h"
#include "game/analytics/VaskAnalysisManager.h"
#include "game/levels/CheckPointsHandler.h"
#include "game/levels/CoinsCollection.h"
#include "game/levels/LevelFail.h"
#include "game/levels/LevelLoader.h"
#include "game/levels/LevelObjective.h"
#include "game/levels/MenuHandler.h"
#include "game/levels/cointext.h"
#include "game/levels/levellast.h"
#include "tests/game/levels/LevelFixture.h"

using levels_test::LevelTest;

namespace {

// The fixture's truck and buttons, with the level controller live and its scene objects placed.
struct ControllerTest : LevelTest {
    // Raw pointers to the placed scene objects by name, with no ownership. Tests may use just the
    // names that Setup fills in, because On() dereferences whatever it finds.
    std::map<std::string, eng::GameObject*> objects;

    // `beforeStart` runs once the scene objects exist, before the controller's first frame.
    void Setup(int mode, int level, int map, const std::function<void()>& beforeStart = {}) {
        // The stored choices go in first and the controller is enabled last, so its first frame
        // already sees the mode, level, map and all the objects wired below.
        eng::Prefs::setInt(keys::kModeSelection, mode);
        eng::Prefs::setInt(keys::kLevelIndex, level);
        eng::Prefs::setInt(keys::kFreeModes, map);
        for (const char* n : {"rateus", "Coin_panel", "coin_offroad", "coin_forest", "coin_Desert",
                              "desertlight", "directionallight", "foresetlight", "startbutton_direction"})
            objects[n] = &Hidden(n);
        // Unlike the objects above, the warehouse starts active and is not assigned to a
        // controller field. It carries only its tag, and free roam has to switch it off.
        objects["warehouse"] = &eng::GameObject::Create("Warehouse");
        objects["warehouse"]->setTag("warehouse");
        gph->rateus = objects["rateus"];
        gph->Coin_panel = objects["Coin_panel"];
        gph->coin_offroad = objects["coin_offroad"];
        gph->coin_forest = objects["coin_forest"];
        gph->coin_Desert = objects["coin_Desert"];
        gph->desertlight = objects["desertlight"];
        gph->directionallight = objects["directionallight"];
        gph->foresetlight = objects["foresetlight"];
        gph->startbutton_direction = objects["startbutton_direction"];
        gph->level_win = &Sound("level_win");
        gph->level_fail = &Sound("level_fail");
        gph->rcui.reset();  // taken from the brake button when enabled
        // An empty std::function tests false, so callers without a hook skip this. The hook may
        // use `objects`, which is filled by now.
        if (beforeStart) beforeStart();
        gph->setEnabled(true);
        // One frame lets the start-up finish, so callers can check its results as soon as Setup
        // returns.
        world.RunFrames(1);
    }
    // Uses operator[], which inserts a null pointer for an unknown name and then dereferences it,
    // so a misspelt name crashes rather than reading as off.
    bool On(const char* name) { return objects[name]->activeSelf(); }
    // The truck at rest after the freeze, given back its body as the start button does.
    void Unfreeze() {
        // The freeze comes half a second in. Clearing isKinematic before that would be undone by
        // it, and a kinematic truck would not slide into the volumes.
        world.RunSeconds(0.6);
        body->isKinematic = false;
        Slide(0);
    }
};

// Level 14 would give the desert light in career mode. With mode 0 and map 1 the forest light and
// forest coins are expected instead, so the level plays no part.
TEST_F(ControllerTest, FreeRoamMapDecidesCoinsAndLightsWhateverTheLevel) {
    Setup(0, 14, 1);
    EXPECT_TRUE(On("Coin_panel"));
    EXPECT_TRUE(On("coin_forest"));
    EXPECT_TRUE(On("foresetlight"));
    for (const char* off : {"coin_offroad", "coin_Desert", "desertlight", "directionallight"})
        EXPECT_FALSE(On(off)) << off;
    EXPECT_FALSE(On("warehouse"));
}

TEST(ControllerLightsTest, CareerLightRigByLevelAndFreeRoamByMap) {
    struct Case {
        int mode, level, map;
        const char* rig;
    };
    // The career cases sit on both sides of the change from level 4 to 5 and then reach 6, 8 and
    // 14. Case {1, 4, 2} stores map 2, which means desert in free roam, and still expects the
    // directional light, so career ignores the map.
    for (Case c :
         {Case{1, 0, 0, "directionallight"}, Case{1, 4, 2, "directionallight"}, Case{1, 5, 0, "foresetlight"},
          Case{1, 6, 0, "foresetlight"}, Case{1, 8, 0, "desertlight"}, Case{1, 14, 0, "desertlight"},
          Case{0, 3, 0, "directionallight"}, Case{0, 0, 2, "desertlight"}}) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.level << "/" << c.map);
        // A test fixture is abstract until TestBody is defined, so the empty override lets one be
        // built by hand. Each case gets its own fixture, destroyed at the end of the pass, and
        // GoogleTest does not call SetUp or TearDown on it.
        struct T : ControllerTest {
            void TestBody() override {}
        } t;
        t.Setup(c.mode, c.level, c.map);
        for (const char* rig : {"directionallight", "foresetlight", "desertlight"})
            EXPECT_EQ(t.On(rig), std::string(rig) == c.rig) << rig;
        // The mode alone decides these two: the warehouse belongs to career and the coin panel to
        // free roam.
        EXPECT_EQ(t.On("warehouse"), c.mode == 1);
        EXPECT_EQ(t.On("Coin_panel"), c.mode == 0);
    }
}

TEST_F(ControllerTest, TruckFreezesHalfASecondInAndTheBrakeLetsGoAtFive) {
    // Held down before the controller starts, so the release at five seconds has something to let
    // go of.
    brake->pressed = true;
    Setup(1, 0, 0);
    EXPECT_EQ(gph->rcui.get(), brake);
    // With the frame run by Setup this is still short of half a second, so the body must still be
    // free. The next 0.2 s carries it past the freeze.
    world.RunSeconds(0.4);
    EXPECT_EQ(gph->player.get(), truck);
    EXPECT_FALSE(body->isKinematic);
    world.RunSeconds(0.2);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(brake->pressed);
    // 0.4 + 0.2 + 4.5 makes 5.1 s, just past the five seconds at which the brake is let go. At 0.6
    // s it was still held, so the freeze does not release it.
    world.RunSeconds(4.5);
    EXPECT_FALSE(brake->pressed);
}

TEST(ControllerHintTest, StartHintHiddenOnceTheEngineWasStartedBefore) {
    for (int started : {0, 1}) {
        struct T : ControllerTest {
            void TestBody() override {}
        } t;
        // The key ends in the level number, 0 here, and has to be stored before Setup runs the
        // start-up that reads it.
        eng::Prefs::setInt("direction0", started);
        // The hint is switched on before the first frame. Finding it off afterwards therefore
        // means the controller hid it, not that it was never shown.
        t.Setup(1, 0, 0, [&] { t.objects["startbutton_direction"]->SetActive(true); });
        EXPECT_EQ(t.On("startbutton_direction"), started == 0) << started;
    }
}

TEST(ControllerWinTest, WinPaysStopsTimeAndPromptsFromLevelThree) {
    struct Case {
        int level;
        int rated;
        bool prompt;
    };
    // Level 2 is just below the threshold and level 3 is the first to prompt. An earlier rating
    // silences it at the same level, and level 13 shows that later levels still ask.
    for (Case c : {Case{2, 0, false}, Case{3, 0, true}, Case{3, 1, false}, Case{13, 0, true}}) {
        SCOPED_TRACE(c.level);
        struct T : ControllerTest {
            void TestBody() override {}
        } t;
        // A balance of 100 shows that the reward is added, not written over it: 100 + 250 = 350,
        // both in the stored value and in the controller's own count.
        eng::Prefs::setInt(keys::kPlayerCoins, 100);
        eng::Prefs::setInt(keys::kRateUs, c.rated);
        t.Setup(1, c.level, 0);
        // Called directly, so no goal volume or moving truck is needed and the checks follow
        // without another frame.
        t.gph->LevelWin();
        EXPECT_EQ(eng::Prefs::getInt(keys::kPlayerCoins), 350);
        EXPECT_EQ(t.gph->coins, 350);
        EXPECT_EQ(t.On("rateus"), c.prompt);
        EXPECT_EQ(eng::Time::timeScale(), 0.0f);
        EXPECT_TRUE(t.world.log().Contains("Level win"));
    }
}

TEST_F(ControllerTest, RateOpensTheStoreAndNeverPromptsAgainLaterOnlyHides) {
    Setup(1, 4, 0);
    gph->LevelWin();
    ASSERT_TRUE(On("rateus"));
    // Later only hides the panel. The stored flag stays 0, which is why the second win can prompt
    // again.
    gph->Later();
    EXPECT_FALSE(On("rateus"));
    EXPECT_EQ(eng::Prefs::getInt(keys::kRateUs), 0);
    gph->LevelWin();  // the next qualifying win asks again
    ASSERT_TRUE(On("rateus"));
    gph->rateus_fun();
    EXPECT_FALSE(On("rateus"));
    EXPECT_EQ(eng::Prefs::getInt(keys::kRateUs), 1);
    // An assertion, not an expectation, because back() on an empty list would be undefined
    // behaviour.
    ASSERT_FALSE(eng::Application::openedUrls().empty());
    EXPECT_EQ(eng::Application::openedUrls().back(), "market://details?id=" + eng::Application::identifier());
    // Same level as before, but the flag is now 1, so this win must leave the panel hidden.
    gph->LevelWin();
    EXPECT_FALSE(On("rateus"));
}

TEST_F(ControllerTest, GoalAndFailVolumesEachActOnce) {
    Setup(1, 0, 0);
    Unfreeze();
    auto& goal = Volume("Goal", 6);
    goal.AddComponent<LevelObjective>();
    // Gives the new component a frame to start before the truck reaches it.
    world.RunFrames(1);
    Slide(10);
    world.RunSeconds(1);
    EXPECT_EQ(Plays("level_win"), 1);
    // Nothing was stored before, so the balance is the bare reward of 250. A second payment would
    // make it 500.
    EXPECT_EQ(eng::Prefs::getInt(keys::kPlayerCoins), 250);
    eng::Time::setTimeScale(1);  // as if play went on: back through the goal
    PlaceTruck(0);
    Slide(10);
    // 1.5 s at 10 m/s is about 15 m, well beyond the goal at 6, so the truck really does cross it
    // again.
    world.RunSeconds(1.5);
    EXPECT_EQ(Plays("level_win"), 1);
    EXPECT_EQ(eng::Prefs::getInt(keys::kPlayerCoins), 250);
    EXPECT_EQ(world.log().Count("Level win"), 1);
}

TEST_F(ControllerTest, GroundReachingAFailVolumeDropsTheTowAndFailsOnce) {
    Setup(1, 0, 0);
    Unfreeze();
    // The flag is set directly, so the test needs no hook or anchor. The failure must turn it off
    // and raise the released flag.
    HookStart::hookTrue() = true;
    // The fail volume rides on the truck's roof; the ground rises into it twice.
    auto& roof = eng::GameObject::Create("Roof");
    roof.transform().SetParent(&truck->transform(), false);
    roof.transform().setLocalPosition({0, 1.5f, 0});
    auto& box = roof.AddComponent<eng::BoxCollider>();
    // A slab 0.3 high centred 1.5 above the truck's origin, so it covers 1.35 to 1.65 over it.
    box.size = {1.8f, 0.3f, 2};
    box.isTrigger = true;
    roof.AddComponent<LevelFail>();
    world.RunFrames(1);
    auto& bank = eng::GameObject::Create("Bank");
    bank.setTag("OffRoad");
    // With the size below, the bank spans 2 to 3 in height and 18 to 22 along z, so it hangs in
    // the path of the roof volume.
    bank.transform().setPosition({0, 2.5f, 20});
    bank.AddComponent<eng::BoxCollider>().size = {10, 1, 4};
    Slide(10);
    world.RunSeconds(2);
    EXPECT_EQ(std::make_pair(HookStart::hookTrue(), HookStart::hookfalse()), std::make_pair(false, true));
    EXPECT_EQ(Plays("level_fail"), 1);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_TRUE(world.log().Contains("Level fail"));
    // The failure stopped time, so it has to run again before the truck can make a second approach
    // from z 14.
    eng::Time::setTimeScale(1);
    PlaceTruck(14);
    Slide(10);
    world.RunSeconds(1);
    EXPECT_EQ(Plays("level_fail"), 1);
}

TEST_F(ControllerTest, OverturnedStandingStillFailsAfterJustOverThreeSeconds) {
    Setup(1, 0, 0);
    Unfreeze();
    // Turns the truck about its forward axis and stops both spin and travel. The rule under test
    // is for a truck standing still, and leftover motion could delay it or roll the truck on.
    auto roll = [&](float degrees) {
        truck->transform().setRotation(eng::Transform::FromEuler({0, 0, degrees}));
        body->setAngularVelocity({0, 0, 0});
        Slide(0);
    };
    roll(90);
    world.RunSeconds(2);
    roll(0);  // back on its wheels in time: no failure, and the clock keeps its two seconds
    world.RunSeconds(2);
    EXPECT_FALSE(world.log().Contains("Level fail"));
    roll(90);
    // The clock kept 2 s from the first roll, so this makes 2.9, still under three. The next 0.3 s
    // makes 3.2 and the level fails. Had the clock restarted, 1.2 s would not be enough.
    world.RunSeconds(0.9);
    EXPECT_FALSE(world.log().Contains("Level fail"));
    world.RunSeconds(0.3);
    EXPECT_TRUE(world.log().Contains("Level fail"));
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
}

// The tank's hull drive keeps the same watch: on its side it fails the level, never put back.
TEST_F(ControllerTest, AnOverturnedTankFailsTheLevelToo) {
    // With the car controller off, the failure has to come from the tank controller added to the
    // same truck.
    car->setEnabled(false);
    auto& tank = truck->AddComponent<eng::TankController>();
    tank.externalController = true;
    Setup(1, 0, 0);
    Unfreeze();
    truck->transform().setRotation(eng::Transform::FromEuler({0, 0, 90}));
    body->setAngularVelocity({0, 0, 0});
    Slide(0);
    // Just over the three seconds, in one unbroken stretch. The angle is checked afterwards
    // because righting the tank would also end the overturn.
    world.RunSeconds(3.2);
    EXPECT_TRUE(world.log().Contains("Level fail"));
    EXPECT_NEAR(truck->transform().eulerAngles().z, 90, 1) << "left where it lies";
}

TEST(ControllerGraphicsTest, GraphicsLevelSwitchesImageEffectsAndDimsTheSun) {
    struct Case {
        int quality;  // -1: never stored
        bool effects;
        float sun;
    };
    // With nothing stored the result matches level 2: effects on and the sun at half. Levels 0 and
    // 1 both give no effects and full sun.
    for (Case c : {Case{-1, true, 0.5f}, Case{0, false, 1}, Case{1, false, 1}, Case{2, true, 0.5f}}) {
        SCOPED_TRACE(c.quality);
        struct T : ControllerTest {
            void TestBody() override {}
        } t;
        if (c.quality >= 0) eng::Prefs::setInt(keys::kQuality, c.quality);
        auto& fx = eng::GameObject::Create("Camera").AddComponent<eng::PostProcessing>();
        // Starts in the opposite state to the expected one, so the check passes only if the
        // controller switched it.
        fx.setEnabled(!c.effects);
        auto& sun = eng::GameObject::Create("Sun").AddComponent<eng::Light>();
        t.gph->postprocessing = fx;
        t.gph->directionall = sun;
        t.Setup(1, 0, 0);
        EXPECT_EQ(fx.enabled(), c.effects);
        EXPECT_EQ(sun.intensity, c.sun);
    }
}

TEST_F(ControllerTest, CoinPaysTenAtOnceAndOnlyOnce) {
    Setup(0, 0, 0);
    Unfreeze();
    // Stored after Setup, so the pickup has to work from the current balance: 40 + 10 = 50.
    eng::Prefs::setInt(keys::kPlayerCoins, 40);
    auto& label = Hidden("Coins_add");
    label.AddComponent<cointext>();
    auto& anim = eng::GameObject::Create("text_anim").AddComponent<eng::Animator>();
    anim.AddState("idle");
    anim.AddState("coinsadd");
    auto& coin = Volume("Coin", 4, 1);
    auto& cc = coin.AddComponent<CoinsCollection>();
    cc.coins = &Sound("coins");
    cc.Coins_add = label;
    cc.text_anim = anim;
    Slide(10);
    // About 4 m at 10 m/s, enough to reach the coin. The label is still showing, as its second has
    // only begun.
    world.RunSeconds(0.4);
    EXPECT_EQ(eng::Prefs::getInt(keys::kPlayerCoins), 50);
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_TRUE(label.activeSelf());
    EXPECT_EQ(anim.currentState(), "coinsadd");
    EXPECT_EQ(Plays("coins"), 1);
    world.RunSeconds(1.1);
    EXPECT_FALSE(label.activeSelf());  // the label hides itself a second later
    // Drives over the same spot again. The coin is inactive by now, so the balance stays at 50.
    PlaceTruck(0);
    Slide(10);
    world.RunSeconds(1);
    EXPECT_EQ(eng::Prefs::getInt(keys::kPlayerCoins), 50);
}

TEST_F(ControllerTest, CheckpointHandsOverToTheNextOne) {
    Setup(1, 0, 0);
    Unfreeze();
    // Starts hidden, so it can become active only through the handover from the first one.
    auto& second = Hidden("Checkpoint2");
    auto& first = Volume("Checkpoint1", 4, 1);
    auto& cp = first.AddComponent<CheckPointsHandler>();
    cp.NextCheckPoint = second;
    cp.checkpoint = &Sound("checkpoint");
    Slide(10);
    world.RunSeconds(0.5);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());
    EXPECT_EQ(Plays("checkpoint"), 1);
}

TEST(LevelScriptsTest, HookStartObjectHiddenOnTheLevelsWithoutATow) {
    for (int level = 0; level <= 14; ++level) {
        // A new world for each level, so no object or setting from the previous pass can affect
        // this one.
        testing_support::TestWorld world{{.registerContent = false}};
        eng::Prefs::setInt(keys::kLevelIndex, level);
        eng::Prefs::setInt(keys::kModeSelection, 0);  // the mode does not matter
        auto& hook = eng::GameObject::Create("hookstart");
        eng::GameObject::Create("levellast").AddComponent<levellast>().hookstart = hook;
        world.RunFrames(1);
        // Written out by hand as the expected result, while the loop covers every level from 0 to
        // 14.
        const bool hidden = level == 7 || level == 8 || level == 9 || level == 14;
        EXPECT_EQ(hook.activeSelf(), !hidden) << level;
    }
}

TEST(LevelScriptsTest, LoaderCreatesTheTemplateOfTheStoredVehicle) {
    testing_support::TestWorld world{{.registerContent = false}};
    eng::Prefs::setInt(keys::kSelectedVehicleIndex, 1);
    auto& loader = eng::GameObject::Create("LevelLoader").AddComponent<LevelLoader>();
    // Each template tags its own instance so the test can find it. The name is captured by value
    // because the function runs later, when the loop variable is gone.
    for (std::string n : {"Yard", "Quarry"})
        loader.LevelsArray.push_back(eng::MakePrefab(n, [n](eng::GameObject& g) { g.setTag(n); }));
    world.RunFrames(1);
    EXPECT_TRUE(world.log().Contains("Level:1"));
    // The index counts from zero, so 1 picks the second template. Exactly one instance is
    // expected, and none of the other.
    EXPECT_EQ(world.engine().FindAllWithTag("Quarry").size(), 1u);
    EXPECT_TRUE(world.engine().FindAllWithTag("Yard").empty());
}

TEST(LevelScriptsTest, MenuSwitchesBetweenItsTwoPanels) {
    testing_support::TestWorld world{{.registerContent = false}};
    auto& main = eng::GameObject::Create("MainMenu");
    auto& levels = eng::GameObject::Create("LevelSelection");
    // The panels start the wrong way round, main off and levels on, so the first frame has to swap
    // them.
    main.SetActive(false);
    auto& menu = eng::GameObject::Create("Menu").AddComponent<MenuHandler>();
    menu.MainMenu = main;
    menu.LevelSelection = levels;
    world.RunFrames(1);
    EXPECT_TRUE(main.activeSelf());
    EXPECT_FALSE(levels.activeSelf());
    menu.GoToLevelSeletion();
    EXPECT_FALSE(main.activeSelf());
    EXPECT_TRUE(levels.activeSelf());
    menu.GoToMainMenu();
    EXPECT_TRUE(main.activeSelf());
}

}  // namespace

namespace {

// With the ads object alive, the level reports its start, win and fail and asks for its ads.
TEST_F(ControllerTest, WithTheAdsFacadeTheLevelReportsAndAsksForItsAds) {
    eng::GameObject& ads = eng::GameObject::Create("AdsManager");
    auto& facade = ads.AddComponent<AdController>();
    auto& calls = ads.AddComponent<MyAdsFunctions>();
    // The facade and its helpers are wired before Setup, because the level start is reported
    // during the frame that Setup runs.
    facade.myAdsFunctions = calls;
    calls.vaskAnalysisManager = &ads.AddComponent<VaskAnalysisManager>();
    Setup(1, 3, 0);
    const auto sent = [] { return eng::AnalyticsSdk::Get().eventNames(); };
    EXPECT_NE(std::find(sent().begin(), sent().end(), "levelstart_career_mode_level_3"), sent().end());
    // Cleared before the win and again before the failure, so each true value proves that the call
    // just made set it.
    AdConstants::resumeFromAds() = false;
    gph->LevelWin();
    EXPECT_TRUE(AdConstants::resumeFromAds());
    AdConstants::resumeFromAds() = false;
    gph->LevelFail();
    EXPECT_TRUE(AdConstants::resumeFromAds());
}

}  // namespace
