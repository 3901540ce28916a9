// The arena autopilot in the shipped arena scene, headless: it skips the intro and clears the
// deck of AI trucks within the time limit for a table of seeds and trucks; the win is paid once.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "app/ArenaPlay.h"
#include "engine/core/Engine.h"
#include "engine/services/Prefs.h"
#include "game/match/KDX_ArenaHandler.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr double kTimeLimit = 150;  // s of game time

using Case = std::tuple<std::uint64_t, int>;  // seed, vehicle
struct ArenaRunTest : ::testing::TestWithParam<Case> {};

TEST_P(ArenaRunTest, ClearsTheArenaWithinTheTimeLimit) {
    const auto [seed, vehicle] = GetParam();
    testing_support::TestWorld world{{.seed = seed}};
    const int before = eng::Prefs::getInt(keys::kPlayerCoins);
    app::ArenaRun run;
    run.vehicle = vehicle;
    run.seconds = kTimeLimit;
    app::ArenaOutcome o = app::PlayArena(world.engine(), run);
    ASSERT_TRUE(o.reason.empty()) << o.reason;
    EXPECT_EQ(o.result, "win") << app::DescribeArena(o);
    EXPECT_GE(o.aiCars, 4);
    EXPECT_EQ(o.knockedOut, o.aiCars);
    EXPECT_LT(o.time, kTimeLimit);
    world.RunSeconds(2);
    EXPECT_EQ(eng::Prefs::getInt(keys::kPlayerCoins), before + KDX_ArenaHandler::kWinReward);
}

// The pickup and the jeep, three seeds each.
INSTANTIATE_TEST_SUITE_P(Seeds, ArenaRunTest,
                         ::testing::Combine(::testing::Values(2, 4, 5), ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "seed" + std::to_string(std::get<0>(info.param)) + "_vehicle" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(ArenaRunRefusals, ATruckBarredFromTheArenaIsNotPlayed) {
    testing_support::TestWorld world;
    app::ArenaRun run;
    run.vehicle = 5;  // the tank
    app::ArenaOutcome o = app::PlayArena(world.engine(), run);
    EXPECT_EQ(o.reason, "vehicle 5 is not one for the arena");
    run.vehicle = 99;
    EXPECT_EQ(app::PlayArena(world.engine(), run).reason, "no vehicle 99 in the catalogue");
}

}  // namespace
