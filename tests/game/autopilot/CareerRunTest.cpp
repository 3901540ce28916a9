// Every career level is won by the autopilot headless with every vehicle of the catalogue, in
// the real gameplay scene with the real trucks, within its par time with some slack, and pays at
// least the win. Each pair is its own test, so that CTest spreads them over the cores.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "content/Content.h"
#include "content/autopilot/AutopilotRun.h"
#include "game/shell/KDX_PlayerVehicles.h"
#include "tests/game/autopilot/ContentCopy.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr int kWinReward = 250;
constexpr float kParSlack = 1.5f;
constexpr int kCareerLevels = 15;
// The catalogue, by index: content/data/KDX_PlayerVehicles.json.
const char* const kVehicles[] = {"PickupTruck",  "OffroadJeep", "CargoTruck",
                                 "MonsterTruck", "HeavyHauler", "ArmyTank"};
constexpr int kVehicleCount = int(std::size(kVehicles));

struct CareerRunTest : ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(CareerRunTest, AutopilotWinsWithinParAndEarnsTheReward) {
    testing_support::TestWorld world;
    const auto [level, vehicle] = GetParam();
    content::PlayOutcome o = content::PlayCareerLevel(world.engine(), level, vehicle, 600);
    ASSERT_EQ(o.result, "win") << o.reason;
    EXPECT_GT(o.parTime, 0) << "every level sets its par time";
    EXPECT_LE(o.time, o.parTime * kParSlack) << "par " << o.parTime;
    EXPECT_GT(o.time, 0);
    EXPECT_GE(o.coins, kWinReward);
}

// Every career level, so a level file that goes missing fails its run ("no level file").
INSTANTIATE_TEST_SUITE_P(LevelFiles, CareerRunTest,
                         ::testing::Combine(::testing::Range(0, kCareerLevels),
                                            ::testing::Range(0, kVehicleCount)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "level" + std::to_string(std::get<0>(info.param)) + "_" +
                                    kVehicles[std::get<1>(info.param)];
                         });

// The table above names the catalogue by index: it must be the catalogue the game ships.
TEST(CareerRun, TheTableCoversTheWholeCatalogue) {
    testing_support::TestWorld world;
    const KDX_PlayerVehicles* catalogue = KDX_PlayerVehicles::Instance();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_EQ(int(catalogue->vehicles.size()), kVehicleCount);
    for (int i = 0; i < kVehicleCount; ++i)
        EXPECT_EQ(catalogue->vehicles[std::size_t(i)].prefabName, kVehicles[i]);
}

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
