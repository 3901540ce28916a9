// A career level's end in the gameplay scene, with the start-up ads object alive: the win and the
// fail each put one interstitial on screen through the facade, with the game stopped behind it,
// and the next one loads once it is closed; the level's own panel is there when it has gone.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "game/ads/AdConstants.h"
#include "game/levels/GamePlayHandler.h"
#include "tests/game/ads/MatchWithAds.h"

namespace {

using eng::ads::AdFormat;

struct LevelEndInterstitialTest : ads_test::MatchWithAds {
    ~LevelEndInterstitialTest() override { eng::Time::setTimeScale(1); }
};

TEST_F(LevelEndInterstitialTest, WinAndFailEachShowOneInterstitialThatReloadsAfterClosing) {
    StartAds();
    if (HasFatalFailure()) return;
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "fail");
        eng::Prefs::setInt(keys::kModeSelection, 1);
        eng::Prefs::setInt(keys::kLevelIndex, 0);
        Play();
        world.RunSeconds(1);
        GamePlayHandler* level = eng::FindObjectOfType<GamePlayHandler>();
        ASSERT_NE(level, nullptr);
        const int shown = net->Count("show", AdFormat::Interstitial);
        const std::size_t loads = net->Loads(AdFormat::Interstitial).size();
        const auto sent = [] {
            auto names = eng::AnalyticsSdk::Get().eventNames();
            return std::count(names.begin(), names.end(), "ad_admob_interstitial");
        };
        const auto sentBefore = sent();

        win ? level->LevelWin() : level->LevelFail();
        EXPECT_TRUE(AdConstants::resumeFromAds());
        ASSERT_TRUE(world.RunUntil([&] { return net->showing(); }, 2)) << "the interstitial opens";
        EXPECT_EQ(eng::Time::timeScale(), 0.0f);
        ASSERT_TRUE(world.RunUntil([&] { return !net->showing(); }, 5)) << "and closes";
        world.RunSeconds(0.5);

        EXPECT_EQ(net->Count("show", AdFormat::Interstitial), shown + 1);
        EXPECT_GT(net->Loads(AdFormat::Interstitial).size(), loads) << "the next one is loading";
        EXPECT_EQ(sent(), sentBefore + 1);
        EXPECT_TRUE(Active(win ? "gamewinCanvas" : "gameoverCanvas"));
        EXPECT_EQ(world.log().CountLevel(eng::LogLevel::Error), 0);
    }
}

}  // namespace
