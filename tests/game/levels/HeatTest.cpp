// The level script's heat rules and power mode, the level's dashboard controls, and the simple
// forward-drive heat gauge.
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/levels/CustomScriptP.h"
#include "game/levels/DashboardButton.h"
#include "game/levels/mudDetectorScript.h"
#include "tests/game/levels/LevelFixture.h"

using levels_test::LevelTest;

namespace {

struct HeatTest : LevelTest {
    eng::GameObject* alarm = nullptr;
    HeatTest() {
        alarm = &Hidden("heatalarm");
        script->heatalarm = alarm;
        script->EngineCoolBar = &eng::GameObject::Create("EngineCoolBar").AddComponent<eng::Image>();
        world.RunFrames(3);
    }
    void Heat(float degrees) {
        eng::Prefs::setFloat(keys::kEngineHeatValue, degrees);
        world.RunFrames(1);
    }
};

TEST_F(HeatTest, AlarmBandAndFailureAbove95) {
    struct Case {
        float heat;
        bool alarm;
        bool failed;
    };
    // Each case starts where the last ended: the failure fires once per level.
    for (Case c :
         {Case{0, false, false}, Case{80, true, false}, Case{95, false, false}, Case{95.1f, false, true},
          Case{80, true, true}, Case{120, true, true}}) {  // spent: the alarm keeps its state
        SCOPED_TRACE(c.heat);
        Heat(c.heat);
        EXPECT_EQ(alarm->activeSelf(), c.alarm);
        EXPECT_EQ(Active(gph->levelfail), c.failed);
        EXPECT_FLOAT_EQ(script->EngineCoolBar->fillAmount, c.heat / 100);
    }
    EXPECT_EQ(world.log().Count("level failed"), 1);
    EXPECT_TRUE(world.log().Contains("Heat Alarm!!!!!!!"));
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);  // the panel only: time runs on
}

TEST_F(HeatTest, PowerModeTorqueAndRatesComeAndGo) {
    car->engineHeatRate = 0.8f;
    script->PowerON();
    EXPECT_TRUE(script->PowerStatus);
    EXPECT_EQ(car->engineTorque, kBaseTorque + 8000);
    EXPECT_EQ(car->engineHeatRate, 10);
    EXPECT_EQ(car->engineCoolRate, 3);
    script->PowerOff();
    EXPECT_FALSE(script->PowerStatus);
    EXPECT_EQ(car->engineTorque, kBaseTorque);
    EXPECT_FLOAT_EQ(car->engineHeatRate, 0.8f);
    EXPECT_EQ(car->engineCoolRate, 20);
    script->PowerOff();  // a second off has no power torque to take away
    EXPECT_EQ(car->engineTorque, kBaseTorque);
}

TEST_F(HeatTest, HookButtonStartsTheTowAndRetiresItsHint) {
    auto& tree = eng::GameObject::Create("Tree");
    tree.setTag("hookTree");
    auto& point = eng::GameObject::Create("HookPoint");
    auto& hook = point.AddComponent<HookStart>();
    auto& mud = eng::GameObject::Create("Mud").AddComponent<mudDetectorScript>();
    mud.mudfalse_object = &Hidden("mudfalse");
    gph->hookbutton->SetActive(true);
    gph->hookdirection->SetActive(true);
    script->hooksound = &Sound("hooksound");
    world.RunFrames(3);
    script->HookStartClicked();
    EXPECT_TRUE(HookStart::hookTrue());
    EXPECT_EQ(hook.tarName, "Tree");
    EXPECT_TRUE(Active(mud.mudfalse_object));
    EXPECT_FALSE(Active(gph->hookbutton));
    EXPECT_FALSE(Active(gph->hookdirection));
    EXPECT_EQ(eng::Prefs::getInt("direction2"), 1);
    EXPECT_EQ(Plays("hooksound"), 1);
    EXPECT_TRUE(world.log().Contains("hkHookPoint"));
}

// The level script's start-up by mode and level.
TEST(CustomScriptStartTest, CareerContentAndTheLastLevelsNextButton) {
    struct Case {
        int mode;
        int level;
        bool content;
        bool nextShown;
    };
    for (Case c : {Case{1, 0, true, true}, Case{1, 14, true, false}, Case{0, 3, false, true},
                   Case{0, 14, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.level);
        testing_support::TestWorld world{{.registerContent = false}};
        eng::Prefs::setInt(keys::kModeSelection, c.mode);
        eng::Prefs::setInt(keys::kLevelIndex, c.level);
        eng::Prefs::setInt(keys::kSelectedVehicleIndex, 4);
        auto& next = eng::GameObject::Create("nextbutton");
        auto& script = eng::GameObject::Create("CustomScript").AddComponent<CustomScript>();
        script.nextbutton = next;
        for (int i = 0; i < 15; ++i)
            script.LevelsArray.push_back(
                eng::MakePrefab("Level" + std::to_string(i), [](eng::GameObject&) {}));
        world.RunFrames(1);
        EXPECT_EQ(next.activeSelf(), c.nextShown);
        EXPECT_EQ(script.SelectedLevel, 4);
        ASSERT_EQ(script.levelContent() != nullptr, c.content);
        if (c.content) {
            EXPECT_EQ(script.levelContent()->name().rfind("Level" + std::to_string(c.level), 0), 0u);
        }
    }
}

struct DashboardTest : LevelTest {
    DashboardButton* gear = nullptr;
    DashboardButton* lever = nullptr;
    DashboardButton* start = nullptr;
    eng::Slider* gearSlider = nullptr;
    eng::Slider* powerSlider = nullptr;

    DashboardTest() {
        gph->gearsound = &Sound("gearsound");
        gph->geardirection = &Hidden("geardirection");
        gph->startbutton_direction = &Hidden("startbutton_direction");
        gph->startbutton_direction->SetActive(true);
        gph->rb = body;
        body->isKinematic = true;  // frozen as at level start

        auto& g = eng::GameObject::Create("GearSelector");
        gearSlider = &g.AddComponent<eng::Slider>();
        gear = &g.AddComponent<DashboardButton>();
        gear->_buttonType = eng::DashboardButton::ButtonType::Gear;
        gear->gearSlider = gearSlider;
        gear->D = &Hidden("D");
        gear->N = &Hidden("N");
        gear->R = &Hidden("R");

        auto& p = eng::GameObject::Create("PowerLever");
        powerSlider = &p.AddComponent<eng::Slider>();
        lever = &p.AddComponent<DashboardButton>();
        lever->_buttonType = eng::DashboardButton::ButtonType::wheelpower;
        lever->wheel_power = powerSlider;

        auto& s = eng::GameObject::Create("StartEngine");
        start = &s.AddComponent<DashboardButton>();
        start->_buttonType = eng::DashboardButton::ButtonType::Start;
        start->controllbutton = &Hidden("controllbutton");
        start->startenginebutton = s;
        world.RunFrames(1);
    }
};

TEST_F(DashboardTest, StartButtonReleasesTheTruckAndStartsTheEngine) {
    car->KillEngine();
    start->OnClicked();
    EXPECT_TRUE(car->engineRunning);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(Active(start->controllbutton));
    EXPECT_FALSE(start->gameObject().activeSelf());
    EXPECT_FALSE(Active(gph->startbutton_direction));
    EXPECT_TRUE(Active(gph->geardirection));  // "direction1" not yet stored
    EXPECT_EQ(eng::Prefs::getInt("direction0"), 1);
}

TEST_F(DashboardTest, GearSelectorPositions) {
    struct Case {
        float value;
        int gear;
        bool automatic;
        bool neutral;
        const char* lit;
    };
    eng::Prefs::setInt("direction1", 0);
    for (Case c : {Case{0.5f, 3, false, true, "N"}, Case{1.0f, -1, false, false, "R"},
                   Case{0.2f, 0, true, false, "D"}, Case{0.99f, 3, false, true, "N"}}) {
        SCOPED_TRACE(c.value);
        car->currentGear = 3;  // neutral leaves the gear as it was
        gearSlider->setValue(c.value);
        EXPECT_TRUE(car->semiAutomaticGear);
        EXPECT_EQ(car->automaticGear, c.automatic);
        EXPECT_EQ(car->NGear, c.neutral);
        EXPECT_EQ(car->currentGear, c.gear);
        for (const char* ind : {"D", "N", "R"})
            EXPECT_EQ(eng::GameObject::Find(ind) != nullptr, std::string(ind) == c.lit) << ind;
    }
    EXPECT_EQ(eng::Prefs::getInt("direction1"), 1);  // stored by the move to drive
    EXPECT_FALSE(body->isKinematic);                 // and drive released the truck
    EXPECT_EQ(Plays("gearsound"), 4);
    gearSlider->setValue(0.6f);  // still neutral: nothing happens
    EXPECT_EQ(Plays("gearsound"), 4);
}

TEST_F(DashboardTest, LeverOffAfterAMudExitRestoredTheBaseLeavesTheBase) {
    car->engineTorque = 2000;
    powerSlider->setValue(1.0f);
    ASSERT_EQ(car->engineTorque, 10000);
    car->engineTorque = 2000;  // what a mud exit or a tow release sets meanwhile
    powerSlider->setValue(0.0f);
    EXPECT_EQ(car->engineTorque, 2000);
    EXPECT_FALSE(lever->PowerStatus);
}

TEST_F(DashboardTest, SelectorAndLeverStillWorkAfterTheControlsAreHiddenAndShown) {
    for (DashboardButton* control : {gear, lever}) control->gameObject().SetActive(false);
    world.RunFrames(1);
    for (DashboardButton* control : {gear, lever}) control->gameObject().SetActive(true);
    world.RunFrames(1);
    car->engineTorque = 2000;
    gearSlider->setValue(1.0f);
    EXPECT_EQ(car->currentGear, -1);
    powerSlider->setValue(1.0f);
    EXPECT_EQ(car->engineTorque, 10000) << "applied once, not once per enable";
}

TEST_F(DashboardTest, PowerLeverAppliesOnceEachWay) {
    car->engineTorque = 2000;
    car->minEngineRPM = 1000;
    car->maxEngineRPM = 7000;
    EXPECT_TRUE(car->NGear);  // the lever puts the car in neutral when it starts
    powerSlider->setValue(1.0f);
    EXPECT_TRUE(lever->PowerStatus);
    EXPECT_EQ(car->engineTorque, 10000);
    EXPECT_EQ(car->maxEngineRPM, 11000);
    EXPECT_EQ(car->minEngineRPM, 3000);
    EXPECT_EQ(car->engineHeatRate, 10);
    EXPECT_EQ(car->engineCoolRate, 3);
    EXPECT_EQ(car->driveLayout, eng::DriveLayout::BIASED);
    powerSlider->setValue(0.5f);  // through the middle and back: nothing stacks
    powerSlider->setValue(1.0f);
    EXPECT_EQ(car->engineTorque, 10000);
    powerSlider->setValue(0.5f);
    powerSlider->setValue(0.0f);
    EXPECT_FALSE(lever->PowerStatus);
    EXPECT_EQ(car->engineTorque, 2000);
    EXPECT_EQ(car->maxEngineRPM, 7000);
    EXPECT_EQ(car->minEngineRPM, 1000);
    EXPECT_FLOAT_EQ(car->engineHeatRate, 0.8f);
    EXPECT_EQ(car->engineCoolRate, 20);
    EXPECT_EQ(car->driveLayout, eng::DriveLayout::FWD);
    EXPECT_EQ(eng::Prefs::getInt("heat"), 1);
    powerSlider->setValue(0.5f);  // off, middle, off: no torque taken twice
    powerSlider->setValue(0.0f);
    EXPECT_EQ(car->engineTorque, 2000);
    EXPECT_EQ(Plays("gearsound"), 2);
    EXPECT_TRUE(world.log().Contains("wheelPpower2"));
}

TEST(CustomScriptPTest, ForwardDriveEmptiesTheReserveAndReleaseRefillsIt) {
    testing_support::TestWorld world{{.registerContent = false}};
    auto& truck = eng::GameObject::Create("Truck");
    truck.setTag("Player");
    eng::CarController& car = eng::AssembleVehicle(truck, {.engineTorque = 2000});
    auto& gauge = eng::GameObject::Create("Gauge").AddComponent<CustomScriptP>();
    gauge.EngineCoolBar = &eng::GameObject::Create("Bar").AddComponent<eng::Image>();
    world.RunFrames(1);
    EXPECT_TRUE(world.log().Contains("Engine Heat: 100"));
    gauge.FWD_on();
    EXPECT_EQ(car.engineTorque, 12000);
    world.RunSeconds(0.3);
    EXPECT_NEAR(gauge.EngineCoolBar->fillAmount, 0.96f, 1e-5f);
    world.RunSeconds(48.2);  // 25 steps in all
    EXPECT_EQ(gauge.EngineCoolBar->fillAmount, 0.0f);
    EXPECT_EQ(world.log().Count("Game Over: Engine Blast"), 1);
    world.RunSeconds(4);
    EXPECT_EQ(world.log().Count("Game Over: Engine Blast"), 1);  // it stopped repeating
    gauge.FWD_off();
    EXPECT_EQ(car.engineTorque, 2000);
    world.RunSeconds(18.5);  // 10 steps of 0.1
    EXPECT_EQ(gauge.EngineCoolBar->fillAmount, 1.0f);
    EXPECT_EQ(world.log().Count("Engine Cool Down"), 1);
}

}  // namespace
