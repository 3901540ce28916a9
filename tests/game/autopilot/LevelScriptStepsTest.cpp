// The tester's steps for the dashboard: `press` works a control by name, `hold` keeps a pedal
// down for game seconds, and the front end's `hold INPUT VALUE` keeps working beside it, whichever
// was registered first (the game registers its steps before the front end's).
#include <gtest/gtest.h>

#include "app/FrontEndSteps.h"
#include "app/ScriptRunner.h"
#include "app/ScriptSteps.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/services/Prefs.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/UIController.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/ScriptDriver.h"

namespace {

using app::ScriptRunner;

struct LevelScriptStepsTest : ::testing::Test {
    testing_support::TestWorld world;

    LevelScriptStepsTest() {
        app::RegisterGameScriptSteps();
        app::RegisterFrontEndSteps();
        eng::Prefs::setInt(keys::kModeSelection, 1);
        eng::Prefs::setInt(keys::kLevelIndex, 0);
        world.LoadScene("gameplay");
        world.RunSeconds(1);  // the level has frozen the truck by now
    }
    ~LevelScriptStepsTest() override {
        world.engine().input().ReleaseAll();
        eng::Time::setTimeScale(1);
    }
    std::unique_ptr<ScriptRunner> Script(const std::string& text, std::string& error) {
        return ScriptRunner::FromText(text, "inline", error);
    }
    std::string RunText(const std::string& text) {
        std::string error;
        auto script = Script(text, error);
        return script ? testing_support::RunScript(world, std::move(script)) : error;
    }
    eng::CarController& car() { return eng::Deref(eng::CarController::PlayerCar()); }
    eng::UIController& brake() {
        return eng::Deref(
            eng::Deref(world.engine().FindByName("brakebutton")).GetComponent<eng::UIController>());
    }
};

TEST_F(LevelScriptStepsTest, BothFormsOfHoldAndPressAreReadOrRefused) {
    struct Case {
        const char* step;
        const char* error;  // empty: it parses
    } cases[] = {
        {"press startenginebutton", ""},
        {"press gearSlider 0.5", ""},
        {"press gearSlider 2", "expected: press NAME [VALUE 0..1]"},
        {"press", "expected: press NAME [VALUE 0..1]"},
        {"hold brakebutton 1.5", ""},
        {"hold brakebutton", "expected: hold brakebutton SECONDS"},
        {"hold brakebutton -1", "expected: hold brakebutton SECONDS"},
        {"hold space 1", ""},
        {"hold Vertical 0.5", ""},
        {"hold space", "expected: hold INPUT VALUE"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto script = Script(std::string(c.step) + "\n", error);
        EXPECT_EQ(script != nullptr, *c.error == '\0') << c.step;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.step << ": " << error;
    }
}

TEST_F(LevelScriptStepsTest, PressStartsAndShiftsAndHoldKeepsThePedalDownForGameSeconds) {
    ASSERT_EQ(RunText("press startenginebutton\npress gearSlider 0\nhold Vertical 1\n"), "");
    EXPECT_TRUE(car().engineRunning);
    EXPECT_NE(world.engine().FindByName("D"), nullptr);
    EXPECT_EQ(world.engine().input().GetAxis("Vertical"), 1) << "the key form still holds the axis";

    std::string error;
    auto script = Script("hold brakebutton 1.5\n", error);
    ASSERT_TRUE(script) << error;
    script->Attach(world.engine());
    const double from = world.engine().time().time;
    double releasedAt = -1;
    bool downThroughout = true;
    for (int frame = 0; frame < 600 && releasedAt < 0; ++frame) {
        world.RunFrames(1);
        ASSERT_NE(script->Tick(), ScriptRunner::Status::Failed) << script->failure();
        if (brake().pressed) continue;
        if (world.engine().time().time - from < 1.5 - 0.05) downThroughout = false;
        releasedAt = world.engine().time().time;
    }
    EXPECT_TRUE(downThroughout);
    EXPECT_NEAR(releasedAt - from, 1.5, 0.05) << "game seconds, not frame-clock seconds";
}

TEST_F(LevelScriptStepsTest, PressNamesWhatIsWrong) {
    struct Case {
        const char* script;
        const char* failure;
    } cases[] = {
        {"press hookbutton\n", "no on-screen control named 'hookbutton' is showing"},
        {"press startenginebutton\npress gearSlider\n",
         "gearSlider is a slider: give the value to set, 0 to 1"},
        {"press brakebutton 1\n", "brakebutton takes no value"},
        {"press Terrain\n", "Terrain is not a button, slider or pedal"},
    };
    for (const Case& c : cases) {
        const std::string failure = RunText(c.script);
        EXPECT_NE(failure.find(c.failure), std::string::npos) << c.script << ": " << failure;
    }
}

}  // namespace
