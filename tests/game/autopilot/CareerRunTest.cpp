// Every career level that has a file is won by the autopilot headless, in the real gameplay
// scene with the real trucks, within its par time with some slack, and pays at least the win.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/autopilot/AutopilotRun.h"
#include "tests/game/autopilot/ContentCopy.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr int kWinReward = 250;
constexpr float kParSlack = 1.5f;
constexpr int kCareerLevels = 15;

struct CareerRunTest : ::testing::TestWithParam<int> {};

TEST_P(CareerRunTest, AutopilotWinsWithinParAndEarnsTheReward) {
    testing_support::TestWorld world;
    const int level = GetParam();
    content::PlayOutcome o = content::PlayCareerLevel(world.engine(), level, 0, 600);
    ASSERT_EQ(o.result, "win") << o.reason;
    EXPECT_GT(o.parTime, 0) << "every level sets its par time";
    EXPECT_LE(o.time, o.parTime * kParSlack) << "par " << o.parTime;
    EXPECT_GT(o.time, 0);
    EXPECT_GE(o.coins, kWinReward);
}

// Every career level, so a level file that goes missing fails its run ("no level file").
INSTANTIATE_TEST_SUITE_P(LevelFiles, CareerRunTest, ::testing::Range(0, kCareerLevels),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "level" + std::to_string(info.param);
                         });

TEST(CareerRun, SameSeedSameRun) {
    content::PlayOutcome runs[2];
    for (content::PlayOutcome& o : runs) {
        testing_support::TestWorld world{{.seed = 7}};
        o = content::PlayCareerLevel(world.engine(), 0, 0, 600);
    }
    EXPECT_EQ(runs[0].result, runs[1].result);
    EXPECT_DOUBLE_EQ(runs[0].time, runs[1].time);
    EXPECT_EQ(runs[0].coins, runs[1].coins);
}

TEST(CareerRun, MissingFilesAndTimeoutsAreFailsWithAReason) {
    testing_support::TestWorld world;
    content::PlayOutcome late = content::PlayCareerLevel(world.engine(), 0, 0, 2);
    EXPECT_EQ(late.result, "fail");
    EXPECT_NE(late.reason.find("no end within 2.0 s"), std::string::npos) << late.reason;
    EXPECT_NE(late.reason.find("leg "), std::string::npos) << "says where the truck was: " << late.reason;
    EXPECT_EQ(late.coins, 0);

    content::PlayOutcome noTruck = content::PlayCareerLevel(world.engine(), 0, 999, 600);
    EXPECT_EQ(noTruck.result, "fail");
    EXPECT_NE(noTruck.reason.find("no vehicle 999"), std::string::npos) << noTruck.reason;

    for (int level : {-1, 15}) {
        content::PlayOutcome none = content::PlayCareerLevel(world.engine(), level, 0, 600);
        EXPECT_EQ(none.result, "fail");
        EXPECT_EQ(none.reason, "no level file");
    }
    content::PlayOutcome noMap = content::PlayFreeRoamMap(world.engine(), 7, 0, 600);
    EXPECT_EQ(noMap.result, "fail");
    EXPECT_EQ(noMap.reason, "no map file");
}

// A broken file says what is wrong with it, so that its author can mend it.
TEST(FreeRoamRun, ABrokenMapFileIsAFailThatSaysWhy) {
    autopilot_test::ContentCopy data;
    data.Write("freeroam/map2.json",
               R"({"props": [{"kind": "volcano", "position": [0, 0, 9]}], "route": []})");
    testing_support::TestWorld world;
    content::PlayOutcome o = content::PlayFreeRoamMap(world.engine(), 2, 0, 600);
    EXPECT_EQ(o.result, "fail");
    EXPECT_EQ(o.reason, "freeroam/map2.json: unknown prop kind 'volcano'");
}

// Free roam has the level's dashboard too: the truck drives the loop once started and in D.
TEST(FreeRoamRun, DrivesTheMapRouteToTheEnd) {
    autopilot_test::ContentCopy data;
    data.Write("freeroam/map0.json", autopilot_test::kLoopMap);
    testing_support::TestWorld world;
    content::PlayOutcome o = content::PlayFreeRoamMap(world.engine(), 0, 0, 600);
    ASSERT_EQ(o.result, "done") << o.reason;
    EXPECT_EQ(o.title, "Loop");
    EXPECT_LT(o.time, 25) << "about 60 m at 6 m/s";
    EXPECT_FALSE(world.log().Contains("skipping"));
    EXPECT_TRUE(world.log().Contains("gearDirection0")) << "the selector went to D";
    EXPECT_EQ(world.engine().FindByName("startenginebutton"), nullptr) << "the start button is used up";
}

}  // namespace
