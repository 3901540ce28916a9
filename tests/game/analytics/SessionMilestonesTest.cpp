// Play-time milestones: real-time schedule, the flags, the analytics gate, and pauses.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "game/analytics/VaskAnalysisManager.h"
#include "game/analytics/VaskSessionAnalyticsManager.h"
#include "tests/support/TestWorld.h"

using eng::AnalyticsSdk;
using testing_support::TestWorld;

namespace {

// Puts the session manager, usually with the analytics manager beside it, on one object and runs
// simulated time past the milestones. The tests compare the events the SDK recorded with the
// session's minute count, because the two can differ: the count moves even when sending is
// refused. Milestone n falls at 60 × n + 1.5 seconds, so minute 1 is at 61.5 and minute 20 at
// 1201.5. Flags and SDK settings are put in place before time runs.
struct SessionMilestonesTest : ::testing::Test {
    TestWorld world;
    VaskAnalysisManager* analysis = nullptr;
    VaskSessionAnalyticsManager* session = nullptr;

    // Passing false leaves `analysis` null, so only a test that does not touch it may do so.
    void Create(bool withAnalytics = true) {
        eng::GameObject& ads = eng::GameObject::Create("AdsObject");
        if (withAnalytics) analysis = &ads.AddComponent<VaskAnalysisManager>();
        session = &ads.AddComponent<VaskSessionAnalyticsManager>();
    }
    // Real time at which each event was sent, by name.
    std::vector<std::pair<std::string, double>> Sent() const {
        std::vector<std::pair<std::string, double>> out;
        for (const auto& e : AnalyticsSdk::Get().events()) out.emplace_back(e.name, e.realtime);
        return out;
    }
};

TEST_F(SessionMilestonesTest, OnlyFlaggedMilestonesAreSentOnTheirSchedule) {
    Create();
    session->for1minutes = true;
    session->for20inutes = true;
    int oneMinute = 0, twentyMinutes = 0;
    VaskSessionAnalyticsManager::on1minuteMethod().Subscribe([&] { ++oneMinute; });
    VaskSessionAnalyticsManager::on20minuteMethod().Subscribe([&] { ++twentyMinutes; });
    // Minute 2 passes during this test without its flag, so a raise here fails it.
    VaskSessionAnalyticsManager::on2minuteMethod().Subscribe(
        [] { ADD_FAILURE() << "an unflagged milestone"; });

    // 61.4 and then 61.6 seconds bracket the milestone at 61.5.
    world.RunSeconds(61.4);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(session->currentMinutes, 0);
    world.RunSeconds(0.2);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].first, "Session_1_Minutes");
    EXPECT_NEAR(Sent()[0].second, 61.5, 0.05);
    EXPECT_EQ(oneMinute, 1);
    EXPECT_EQ(session->currentMinutes, 1);

    // Subtracting the 61.6 seconds already run brings the total to 1201.4, just short of minute
    // 20.
    world.RunSeconds(1201.4 - 61.6);
    EXPECT_EQ(Sent().size(), 1u);
    // The count holds the last flagged milestone, not the minutes played: it stays at 1 for some
    // nineteen minutes and then jumps to 20.
    EXPECT_EQ(session->currentMinutes, 1);
    world.RunSeconds(0.2);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1].first, "Session_20_Minutes");
    EXPECT_NEAR(Sent()[1].second, 1201.5, 0.05);
    EXPECT_EQ(session->currentMinutes, 20);
    EXPECT_EQ(twentyMinutes, 1);

    // Nothing repeats or follows after the last flagged milestone.
    world.RunSeconds(300);
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(SessionMilestonesTest, APausedGameDoesNotDelayThem) {
    Create();
    session->for1minutes = true;
    // Stops both the scaled clock and the engine, yet the event still comes at 61.5, because the
    // schedule follows real time.
    eng::Time::setTimeScale(0);
    world.engine().SetPaused(true);
    world.RunSeconds(61.6);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_NEAR(Sent()[0].second, 61.5, 0.05);
}

TEST_F(SessionMilestonesTest, AMilestoneReachedWhileTheGateIsClosedIsNotSentLater) {
    // The 90 second delay keeps the gate shut at 61.5, when minute 1 is due, and lets it open
    // before minute 2 at 121.5. It is set before the manager is created, so that start-up meets
    // it.
    AnalyticsSdk::Get().Configure({eng::DependencyStatus::Available, 1, 90.0, {}});
    Create();
    session->for1minutes = true;
    session->for2minutes = true;
    world.RunSeconds(89);
    EXPECT_FALSE(analysis->sendAnalytics);
    EXPECT_EQ(session->currentMinutes, 1);  // still recorded
    world.RunSeconds(40);
    EXPECT_TRUE(analysis->sendAnalytics);
    // At 129 seconds only minute 2 has been sent; the refused minute 1 was not queued.
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].first, "Session_2_Minutes");
    EXPECT_EQ(session->currentMinutes, 2);
}

TEST_F(SessionMilestonesTest, WithoutAnAnalyticsManagerTheCountEndsAfterTheStartDelay) {
    Create(false);
    session->for1minutes = true;
    // A value other than zero, so that the reset to 0 after the start delay can be seen.
    session->currentMinutes = 7;
    world.RunSeconds(0.6);
    EXPECT_EQ(session->currentMinutes, 0);
    EXPECT_TRUE(world.log().Contains("VaskAnalysisManager instance is null", eng::LogLevel::Error));
    // Goes on to 62.6 seconds, past the point where minute 1 would have been counted.
    world.RunSeconds(62);
    EXPECT_EQ(session->currentMinutes, 0);
    EXPECT_TRUE(AnalyticsSdk::Get().events().empty());
}

TEST_F(SessionMilestonesTest, AnSdkFailureIsOnlyLogged) {
    AnalyticsSdk::Get().Configure({eng::DependencyStatus::Available, 1, 0, {"LogEvent"}});
    Create();
    session->for1minutes = true;
    world.RunSeconds(62);
    // The minute is recorded although sending it threw, and the failure is logged as information,
    // not as an error.
    EXPECT_EQ(session->currentMinutes, 1);
    EXPECT_TRUE(world.log().Contains("analytics SDK: LogEvent failed", eng::LogLevel::Info));
    EXPECT_EQ(world.log().CountLevel(eng::LogLevel::Error), 0);
}

}  // namespace
