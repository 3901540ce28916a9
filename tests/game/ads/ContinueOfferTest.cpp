// The continue offer on the game-over canvas, with the start-up ads object and the simulated
// network: only a rewarded video watched to the end brings the match back, and only once.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/ads/MyAdsFunctions.h"
#include "tests/game/ads/MatchWithAds.h"

namespace {

using eng::ads::ViewerAction;
using Handler = KDX_GameplayHandler;

struct VideoCase {
    const char* what;
    ViewerAction viewer;
    double fill;
    bool repeatReward;
    bool continues;
};

struct ContinueOfferTest : ads_test::MatchWithAds, ::testing::WithParamInterface<VideoCase> {
    void StartWithAds(const VideoCase& c) {
        eng::ads::AdNetworkConfig config = ads_test::QuickNetwork();
        config.defaults.viewer = c.viewer;
        config.defaults.fillRate = c.fill;
        config.defaults.repeatReward = c.repeatReward;
        StartAds(config);
    }

    // Game over the way a failed level does it: the clock stopped first.
    void FailTheMatch() {
        Play();
        world.RunSeconds(0.5);
        eng::Time::setTimeScale(0);
        handler().GameOver(Handler::GameOverState::GameOver);
        world.RunFrames(1);
    }
    ~ContinueOfferTest() override { eng::Time::setTimeScale(1); }
};

TEST_P(ContinueOfferTest, OnlyAWatchedVideoContinuesAndOnlyOnce) {
    const VideoCase& c = GetParam();
    StartWithAds(c);
    if (HasFatalFailure()) return;
    FailTheMatch();
    player().totalEnergy = 0;

    world.Click("ContinueToGame");
    world.Click("ContinueToGame");  // a second press while the video runs asks for nothing more
    world.RunSeconds(3);

    EXPECT_FALSE(MyAdsFunctions::OfLiveFacade()->offerPending());
    EXPECT_EQ(handler().gameStarted, c.continues);
    EXPECT_EQ(menu().gameoverCanvas->activeSelf(), !c.continues);
    EXPECT_EQ(menu().gameplayCanvas->activeSelf(), c.continues);
    EXPECT_EQ(messages().Count("EnableEngine"), c.continues ? 1 : 0);
    EXPECT_EQ(player().totalEnergy, c.continues ? 100 : 0);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), c.continues ? 1.2f : 0.0f);
    if (c.fill == 0) {
        EXPECT_TRUE(world.log().Contains("Ad Not Available"));
    }
    if (c.continues) return;

    // The offer stays: with a video to watch this time, the next press continues.
    EXPECT_TRUE(Active("ContinueToGame"));
    net->config().defaults.viewer = ViewerAction::WatchToEnd;
    net->config().defaults.fillRate = 1;
    world.RunSeconds(1);  // a rewarded ad loads again
    world.Click("ContinueToGame");
    world.RunSeconds(3);
    EXPECT_TRUE(handler().gameStarted);
    EXPECT_EQ(messages().Count("EnableEngine"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Videos, ContinueOfferTest,
    ::testing::Values(VideoCase{"watched", ViewerAction::WatchToEnd, 1.0, false, true},
                      VideoCase{"rewardTwice", ViewerAction::WatchToEnd, 1.0, true, true},
                      VideoCase{"skipped", ViewerAction::CloseEarly, 1.0, false, false},
                      VideoCase{"noFill", ViewerAction::WatchToEnd, 0.0, false, false}),
    [](const ::testing::TestParamInfo<VideoCase>& info) { return std::string(info.param.what); });

}  // namespace
