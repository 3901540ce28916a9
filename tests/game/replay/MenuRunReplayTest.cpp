// A run the way a player makes one: the game started, the level picked in the main menu, the truck
// driven with the on-screen controls (here by a script, whose clicks, slider moves and fingers go
// through the input like a player's). Its replay ends on the very same result line, with the truck
// at the very same place, whether the run was won or left half-way while the truck was rolling.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameApp.h"
#include "app/PlayCommand.h"
#include "app/ReplayCommand.h"
#include "app/ScriptSteps.h"
#include "content/Content.h"
#include "content/autopilot/AutopilotRun.h"
#include "game/replay/ReplayFile.h"
#include "tests/support/TestWorld.h"

namespace {

// From a fresh install to level 0 started from the menu, the engine started and the selector in D.
constexpr const char* kThroughTheMenu = R"(
wait scene MainMenu timeout 10
wait 0.1
click OptionsMenu
click EnableMenu:selectVehicleMenu
click Career_mode
click selectedlevel:0
click SelectScene:gameplay
click StartScene
wait scene gameplay timeout 5
wait until active startenginebutton timeout 10
wait 1
press startenginebutton
wait until active gearSlider timeout 10
wait 0.2
press gearSlider 0
touch gasbutton
)";

struct Case {
    const char* name;
    const char* drive;   // the steps after the menu
    const char* ending;  // how the recorded run ended
    bool notched = false;  // played on a phone whose notch moves the controls in
};

const Case kCases[] = {
    // Up the trail to the goal, steering right on the way.
    {"won", "wait 4\ntouch rightbutton\nwait 1.5\nrelease rightbutton\nwait until active gamewinCanvas timeout 20\n"
            "wait 0.5\nquit\n",
     "win"},
    // The game closed in the very frame the win panel came up: the run was won all the same.
    {"closed_as_it_won", "wait until active gamewinCanvas timeout 30\nquit\n", "win"},
    // The game closed with the truck at speed: the run stops in the middle of a frame's motion.
    {"left_while_rolling", "wait 3\nexpect speed > 5\nquit\n", "quit"},
    // The same way on a notched phone: the fingers pressed the controls of its layout.
    {"won_on_a_notched_phone", "wait 4\ntouch rightbutton\nwait 1.5\nrelease rightbutton\n"
                               "wait until active gamewinCanvas timeout 20\nwait 0.5\nquit\n",
     "win", true},
};

class MenuRunReplay : public ::testing::TestWithParam<Case> {};

TEST_P(MenuRunReplay, PlaysBackToTheSameLineAndPose) {
    const Case& c = GetParam();
    testing_support::TempDir data;
    const std::filesystem::path script = data.path() / "run.towline";
    std::ofstream(script) << kThroughTheMenu << c.drive;

    app::RegisterGameScriptSteps();
    app::WorldOptions world;
    world.dataDir = (data.path() / "save").string();
    world.seed = 11;
    if (c.notched) world.device = (content::DefaultContentDir() / "devices/notch_phone.json").string();
    app::RunOptions run;
    run.headless = true;
    run.script = script.string();
    ASSERT_EQ(app::RunGame(world, run), 0) << "the scripted run failed";

    std::string why;
    std::optional<Replay> rec = ReadReplay(data.path() / "save/replays/recent/run-1.twrp", &why);
    ASSERT_TRUE(rec) << why;
    EXPECT_EQ(rec->ending, c.ending);
    ASSERT_TRUE(rec->hasFinalPose);

    content::PlayOutcome recorded;
    recorded.result = rec->ending;
    recorded.time = rec->time;
    recorded.coins = rec->coins;
    const app::ReplayResult played = app::PlayReplay(app::WorldOptions{}, *rec, "run-1.twrp");
    EXPECT_EQ(played.code, 0) << played.problem;
    EXPECT_EQ(played.line, app::DescribeOffroad(recorded, true, 0));
    ASSERT_TRUE(played.hasPose);
    EXPECT_EQ(played.position, rec->finalPosition);
    EXPECT_EQ(played.rotation, rec->finalRotation);
}

INSTANTIATE_TEST_SUITE_P(Runs, MenuRunReplay, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
