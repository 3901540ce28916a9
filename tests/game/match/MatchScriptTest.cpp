// The match script steps (expect speed, teleport, expect field) and a scripted match from the
// gameplay scene: drive, pause, resume, restart and back to the main menu.
#include <filesystem>

#include "app/FrontEndSteps.h"
#include "app/ScriptRunner.h"
#include "tests/support/ScriptDriver.h"
#include "app/ScriptSteps.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using app::ScriptRunner;

namespace {

// Runs match scripts against the gameplay scene, both one-line texts and a whole file. The
// constructor registers the step kinds first, because a script is turned into steps when it is
// read and a bad step is refused there, before anything runs. RunText and Run report through a
// string that is empty on success, so a test can compare either a plain pass or the exact message.
// The first test uses the fixture's test vehicle, the round trip the drivable ones.
struct MatchScriptTest : MatchTest {
    MatchScriptTest() {
        app::RegisterFrontEndSteps();
        app::RegisterGameScriptSteps();
        app::RegisterMatchScriptSteps();
    }
    // Takes over the script, so a runner is good for one run; maxSeconds is the limit handed to
    // the driver.
    std::string Run(std::unique_ptr<ScriptRunner> script, double maxSeconds = 60) {
        return testing_support::RunScript(world, std::move(script), maxSeconds);
    }
    // A script that can't be read gives its read error and one that fails gives its run error, so
    // an empty result means it was both read and passed.
    std::string RunText(const std::string& text) {
        std::string error;
        auto script = ScriptRunner::FromText(text, "inline", error);
        return script ? Run(std::move(script)) : error;
    }
};

// The cases share one live match and run in order. The test body has no gravity and keeps its
// velocity, so the speed set once holds for all of them: 10 m/s x 3.6 = 36 km/h, with 35.9 as the
// bound to leave room for rounding. A missing object or component has to fail the step, not read
// as 0.
TEST_F(MatchScriptTest, StepsCompareTheLiveMatch) {
    Play();
    body().setVelocity({0, 0, 10});  // 36 km/h
    struct Case {
        const char* step;
        bool passes;
    } cases[] = {
        {"expect speed >= 35.9", true},
        {"expect speed < 30", false},
        {"expect field Player.KDX_PlayerHandler.totalEnergy <= 100", true},
        {"expect field Player.KDX_PlayerHandler.totalEnergy > 100", false},
        {"expect field KDX_GameplayHandler.KDX_GameplayHandler.gameStarted == true", true},
        {"expect field KDX_GameplayHandler.KDX_GameplayHandler.gameStarted == 0", false},
        {"expect field KDX_MenuHandlerGameplay.KDX_MenuHandlerGameplay.optionsMenuOn == false", true},
        {"expect field Player.KDX_GameplayHandler.gameStarted == 1", false},  // not on the vehicle
        {"expect field Nobody.KDX_PlayerHandler.speed == 0", false},
        {"teleport Player 5 2 300\nexpect field Player.KDX_PlayerHandler.speed > 35", true},
        {"teleport Nobody 1 2 3", false},
    };
    for (const auto& c : cases) EXPECT_EQ(RunText(std::string(c.step) + "\n").empty(), c.passes) << c.step;
    // The truck still moves at 10 m/s after its teleport to z 300, so a tolerance of 1 allows
    // about a tenth of a second of driving since then.
    EXPECT_NEAR(vehicle().transform().position().z, 300, 1);
    // The message is made of the script's name as given by RunText, the line within the script,
    // the step as written, and the value found against the one expected.
    EXPECT_EQ(RunText("expect speed > 100\n"),
              "inline:1: expect speed > 100: speed is 36 km/h, expected > 100");
}

// No scene is played here: the errors must come from reading the text alone.
TEST_F(MatchScriptTest, MalformedStepsAreRejectedWhenRead) {
    struct Case {
        const char* step;
        const char* error;
    } cases[] = {
        {"expect speed ~ 3", "unknown comparison '~'"},
        {"expect speed > fast", "not a number: 'fast'"},
        {"expect speed 3", "expect speed OP KMH"},
        {"teleport Player 1 2", "teleport NAME X Y Z"},
        {"teleport Player 1 two 3", "not a number: 'two'"},
        {"expect field Player.totalEnergy == 1", "no readable field 'totalEnergy'"},
        {"expect field Player.KDX_PlayerHandler.secret == 1", "no readable field 'KDX_PlayerHandler.secret'"},
        {"expect field Player == 1", "expected OBJECT.COMPONENT.FIELD, got 'Player'"},
        {"expect field Player.KDX_PlayerHandler.speed == 1 2",
         "expect field OBJECT.COMPONENT.FIELD OP VALUE"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptRunner::FromText(std::string(c.step) + "\n", "inline", error)) << c.step;
        // Only a part of the message is compared, as the full text may say more around it.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.step << ": " << error;
    }
}

TEST_F(MatchScriptTest, DrivePauseResumeRestartAndLeave) {
    std::filesystem::path file =
        std::filesystem::path(TOWLINE_SOURCE_DIR) / "tests/game/match/scripts" / "match_round_trip.towline";
    std::string error;
    auto script = ScriptRunner::FromFile(file, error);
    ASSERT_TRUE(script) << error;
    // The vehicles are swapped before the scene loads, since the truck spawns in the scene's first
    // frame.
    UseDrivableVehicles();
    // Vehicle, mode and level are all set here, so the script's match doesn't hang on values left
    // in the prefs.
    eng::Prefs::setInt(keys::kSelectedVehicleIndex, 0);
    eng::Prefs::setInt(keys::kModeSelection, 0);
    eng::Prefs::setInt(keys::kFreeModes, 0);
    eng::Prefs::setInt(keys::kLevelIndex, 3);
    world.LoadScene("gameplay");
    EXPECT_EQ(Run(std::move(script)), "");
    // An empty result only says that the steps passed; the scene name shows that the script really
    // ended in the menu.
    EXPECT_EQ(world.sceneName(), "MainMenu");
}

}  // namespace
