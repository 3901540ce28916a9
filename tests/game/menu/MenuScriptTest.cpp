// The menu driven by scripts: the `expect text` step, and a new player's way from the menu into
// play, run through the whole scene chain with the menu scene under test.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ScriptRunner.h"
#include "tests/support/ScriptDriver.h"
#include "app/ScriptSteps.h"
#include "content/Content.h"
#include "content/scenes/Scenes.h"
#include "engine/services/Prefs.h"
#include "tests/game/menu/MenuFixture.h"

namespace {

using app::ScriptRunner;

// Runs short scripts against the real menu scenes in a TestWorld and judges each by the string
// that comes back. An empty string means the script ran to its end with each step passing;
// otherwise it holds the parse error or the first failure. The constructor registers the script
// steps, asset types, prefabs and build scenes itself, since the world is told not to. RunText
// parses a script and hands it to Run, which drives the world, so a test loads its scene first and
// then runs its steps.
struct MenuScriptTest : ::testing::Test {
    testing_support::TestWorld world{testing_support::WorldOptions{.registerContent = false}};

    MenuScriptTest() {
        app::RegisterMenuScriptSteps();
        eng::Engine& e = world.engine();
        content::RegisterAssetTypes(e);
        content::RegisterPrefabs(e);
        // Build order gives the scene index, so Startup goes first: the new player's test begins
        // with LoadScene(0) and has to travel the whole chain.
        e.AddSceneToBuild("Startup", content::BuildStartupScene);
        e.AddSceneToBuild("SplashScene", content::BuildSplashScene);
        e.AddSceneToBuild("MainMenu", content::BuildMainMenu);
        e.AddSceneToBuild("gameplay", content::BuildGameplayScene);
        // Two build entries share one builder, so it takes the scene name to tell which of them a
        // script has reached.
        e.AddSceneToBuild("NightGamePlay", content::BuildGameplayScene);
    }

    std::string Run(std::unique_ptr<ScriptRunner> script, double maxSeconds = 60) {
        return testing_support::RunScript(world, std::move(script), maxSeconds);
    }
    std::string RunText(const std::string& text) {
        std::string error;
        auto script = ScriptRunner::FromText(text, "inline", error);
        // A script that fails to parse comes back null, and its error takes the place of a run
        // result. Callers that only test for an empty string therefore count a parse error as a
        // failure too.
        return script ? Run(std::move(script)) : error;
    }
};

TEST_F(MenuScriptTest, NewPlayerBuysSelectsAndStartsCareerLevelZero) {
    std::filesystem::path file =
        std::filesystem::path(TOWLINE_SOURCE_DIR) / "tests/game/menu/scripts" / "buy_select_start.towline";
    std::string error;
    auto script = ScriptRunner::FromFile(file, error);
    ASSERT_TRUE(script) << error;
    world.LoadScene(0);
    EXPECT_EQ(Run(std::move(script)), "");
    EXPECT_EQ(world.sceneName(), "gameplay");
}

TEST_F(MenuScriptTest, ExpectTextComparesTheShownTextExactly) {
    world.LoadScene("MainMenu");
    EXPECT_EQ(RunText("expect text coinsText \"0\"\n"), "");
    // The prefix is the name RunText gives its scripts, followed by the script's own line, so a
    // one-line script reports inline:1.
    EXPECT_EQ(RunText("expect text coinsText \"10\"\n"),
              "inline:1: expect text coinsText \"10\": text of 'coinsText' is \"0\", expected \"10\"");
    // Inactive objects and objects without text do not count.
    EXPECT_EQ(RunText("expect text infoText \"\"\n"),
              "inline:1: expect text infoText \"\": no active text object named 'infoText'");
    EXPECT_EQ(RunText("expect text MainMenu \"x\"\n"),
              "inline:1: expect text MainMenu \"x\": no active text object named 'MainMenu'");

    // Leaving out the quoted text is refused while parsing, before a step runs, and the error
    // quotes the form that was wanted.
    std::string error;
    EXPECT_FALSE(ScriptRunner::FromText("expect text coinsText\n", "inline", error));
    EXPECT_NE(error.find("expect text NAME \"TEXT\""), std::string::npos) << error;
}

// Taking over `expect` must leave its other forms as they were.
TEST_F(MenuScriptTest, OtherExpectFormsStillAnswer) {
    world.LoadScene("MainMenu");
    world.RunFrames(1);  // the menu's first frame stores its defaults
    // Both values are written after that first frame, so storing the defaults cannot replace them
    // before the steps read them.
    eng::Prefs::setInt("PlayerCoins", 40);
    eng::Prefs::setString("SceneIndex", "NightGamePlay");
    // The rows share one world and run in order, so the click comes after the rows that need the
    // entrance menu as it opened. With 40 coins, > 40 fails because the comparison is strict, and
    // the absent key Missing passes == 0. The click row holds two steps, so its log check runs
    // after the press.
    struct Case {
        const char* step;
        bool passes;
    } cases[] = {
        {"expect pref PlayerCoins == 40", true},
        {"expect pref PlayerCoins > 40", false},
        {"expect pref SceneIndex == NightGamePlay", true},
        {"expect pref Missing == 0", true},
        {"expect active entranceMenu", true},
        {"expect inactive entranceMenu", false},
        {"expect inactive GameExitpanel", true},
        {"click ShowroomMenu\nexpect log \"ownedCarIndex 0\"", true},
        {"expect log \"never logged\"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(RunText(std::string(c.step) + "\n").empty(), c.passes) << c.step;
    std::string error;
    EXPECT_FALSE(ScriptRunner::FromText("expect pref PlayerCoins ~ 3\n", "inline", error));
    EXPECT_NE(error.find("unknown comparison '~'"), std::string::npos) << error;
}

}  // namespace
