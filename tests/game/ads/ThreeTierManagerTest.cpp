// The tiered manager against the simulated network: first loads, the static chain and its reset,
// reloads after close and failure, rewarded outcomes (exactly once), banners and device switches.
#include "tests/game/ads/AdsFixture.h"

using namespace eng;
using namespace ads_test;
using eng::ads::AdFormat;
using eng::ads::ViewerAction;

namespace {

// Drives the ads facade and the tiered manager behind it on a simulated network, then checks three
// records of what happened: the loads the network saw, the manager's tier counters and the log
// lines. A test first sets fill rates or unit behaviour, then starts the core, then lets simulated
// time pass so that load, show and close callbacks arrive. A setting has to be in place before the
// load or show it is meant to affect. Tier numbers count from 1 while the unit lists count from 0,
// so tier 2 is index 1.
struct ThreeTierManagerTest : AdsFixture {};

TEST_F(ThreeTierManagerTest, FirstLoadsAskTiersOneOneAndTwo) {
    StartCore();
    // Static tier 1, then the single-unit interstitial (the same unit in the shipped settings).
    EXPECT_EQ(net.Loads(AdFormat::Interstitial),
              (std::vector<std::string>{units.staticTiers[0], units.interstitial}));
    EXPECT_EQ(net.Loads(AdFormat::RewardedInterstitial),
              std::vector<std::string>{units.rewardedInterstitialTiers[0]});
    // Rewarded loads begin at tier 2, index 1, while the static and rewarded interstitial loads
    // above begin at index 0.
    EXPECT_EQ(net.Loads(AdFormat::Rewarded), std::vector<std::string>{units.rewardedTiers[1]});
    EXPECT_TRUE(tiers->staticReady());
    EXPECT_TRUE(tiers->rewardedReady());
    EXPECT_TRUE(net.Loads(AdFormat::Banner).empty());  // showBannerOnInilization is off
}

TEST_F(ThreeTierManagerTest, StaticChainStopsAfterThreeFailuresAndTheCountResetsAfterSixtySeconds) {
    for (const auto& u : units.staticTiers) SetFill(u, 0);
    BuildCore();
    world.RunSeconds(1);
    // With no fill anywhere, each failure moves the chain on one tier: 1, 2, 3. The third failure
    // ends it instead of wrapping to tier 1, so there are three load lines and the tier stays at
    // 3.
    EXPECT_EQ(world.log().Count("Loading the admob static ad."), 3);
    EXPECT_EQ(tiers->staticTier(), 3);
    EXPECT_EQ(tiers->staticFailures(), 3);
    // These two runs bracket the reset. The third failure fell within the first second, so 1 + 58
    // = 59 seconds is too early for a sixty-second timer and 61 seconds is past it.
    world.RunSeconds(58);
    EXPECT_EQ(tiers->staticFailures(), 3);
    world.RunSeconds(2);
    EXPECT_EQ(tiers->staticFailures(), 0);
    EXPECT_EQ(world.log().Count("Loading the admob static ad."), 3);  // the reset starts no load

    // The next request loads at the tier where the chain stopped and a success clears the count.
    SetFill(units.staticTiers[2], 1);
    facade->LoadAd(AdController::AdType::STATIC);
    world.RunSeconds(0.3);
    EXPECT_TRUE(tiers->staticReady());
    EXPECT_EQ(tiers->staticTier(), 3);
    EXPECT_EQ(tiers->staticFailures(), 0);
}

TEST_F(ThreeTierManagerTest, StaticReloadsTheSameTierAfterACloseAndTheNextAfterAFailureToOpen) {
    StartCore();
    AnalyticsSdk& analytics = AnalyticsSdk::Get();
    facade->ShowAd(AdController::AdType::STATIC);
    // No time has run since the show, so the flag is set by the show call itself and not by a
    // callback from the network.
    EXPECT_TRUE(AdConstants::resumeFromAds());
    world.RunSeconds(1.5);
    EXPECT_TRUE(world.log().Contains("admob static Ad full screen content closed."));
    // A normal close keeps the tier: the second load line is tier 1 being asked for again.
    EXPECT_EQ(tiers->staticTier(), 1);
    EXPECT_EQ(world.log().Count("Loading the admob static ad."), 2);
    // The event carries the number of the tier that was shown.
    EXPECT_EQ(analytics.eventNames().back(), "ad_admob_static_tier_1");

    // Gives the reload time to finish. A show during the load would be cancelled and never reach
    // the failure to open.
    world.RunSeconds(0.3);
    // The unit still fills, so the ad is ready and only its opening fails; that is what moves the
    // tier from 1 to 2.
    net.config().EditUnit(units.staticTiers[0]).failToOpenRate = 1;
    facade->ShowAd(AdController::AdType::STATIC);
    world.RunSeconds(0.1);
    EXPECT_TRUE(world.log().Contains("admob static ad failed to open full screen content with error : "));
    EXPECT_EQ(tiers->staticTier(), 2);
}

TEST_F(ThreeTierManagerTest, ShowWhileLoadingCancelsAndShowWithNothingReadyLoads) {
    for (const auto& u : units.staticTiers) SetFill(u, 0);
    StartCore();
    // Tier 3 is where the failed chain stopped, so the load started by the next show asks this
    // unit and now succeeds.
    SetFill(units.staticTiers[2], 1);
    facade->ShowAd(AdController::AdType::STATIC);  // nothing loaded: the not-ready line and a load
    EXPECT_TRUE(world.log().Contains("STATIC AD IS NOT READY YET"));
    // No time passes between the two shows, so the load started by the first is still in flight
    // and this call is dropped.
    facade->ShowAd(AdController::AdType::STATIC);
    EXPECT_TRUE(world.log().Contains("Admob static already loading show call cancel"));
    world.RunSeconds(0.3);
    EXPECT_TRUE(tiers->staticReady());
}

// Every rewarded show ends in exactly one of reward given, skipped or no ad.
TEST_F(ThreeTierManagerTest, RewardedShowsEndInExactlyOneOutcome) {
    struct Case {
        const char* name;
        ViewerAction viewer;
        bool repeatReward;
        double failToOpen;
        // Expected counts for each outcome; exactly one of them is 1 in each row.
        int given, skipped, noAd;
    } cases[] = {
        {"watched", ViewerAction::WatchToEnd, false, 0, 1, 0, 0},
        {"closed early", ViewerAction::CloseEarly, false, 0, 0, 1, 0},
        {"reward repeated by the network", ViewerAction::WatchToEnd, true, 0, 1, 0, 0},
        {"fails to open", ViewerAction::WatchToEnd, false, 1, 0, 0, 1},
    };
    StartCore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rewarded tier moves on with each show, so all tiers get the case's behaviour,
        // whichever one serves the ad.
        for (const auto& u : units.rewardedTiers) {
            auto& b = net.config().EditUnit(u);
            b.viewer = c.viewer;
            b.repeatReward = c.repeatReward;
            b.failToOpenRate = c.failToOpen;
        }
        // From the second case on, this waits for the ad that replaces the one the previous case
        // used up, including after a failure to open.
        ASSERT_TRUE(world.RunUntil([&] { return tiers->rewardedReady(); }, 2));
        OutcomeCounter counter;
        std::vector<MyAdsFunctions::RewardOutcome> offers;
        // The outcome is observed twice, by the counter and by the callback given to this call;
        // both have to agree and neither may report twice.
        calls->ShowRewardedAdFor(*calls, [&](MyAdsFunctions::RewardOutcome o) { offers.push_back(o); });
        world.RunSeconds(2);
        EXPECT_EQ(counter.given, c.given);
        EXPECT_EQ(counter.skipped, c.skipped);
        EXPECT_EQ(counter.noAd, c.noAd);
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0], c.given     ? MyAdsFunctions::RewardOutcome::Given
                             : c.skipped ? MyAdsFunctions::RewardOutcome::Skipped
                                         : MyAdsFunctions::RewardOutcome::NoAd);
    }
    // One line per case, the failed opening included, because the line marks the show call and not
    // an ad on screen.
    EXPECT_EQ(world.log().Count("-------- Rewarded Ad Show Call Show ad function --------"), 4);
}

TEST_F(ThreeTierManagerTest, RewardedTierAdvancesAfterEachShowAndWraps) {
    StartCore();
    EXPECT_EQ(tiers->rewardedTier(), 2);
    facade->ShowAd(AdController::AdType::REWARDED);
    world.RunSeconds(1.5);
    // The show used tier 2, so the counter goes to 3 and the replacement is loaded from index 2.
    EXPECT_EQ(tiers->rewardedTier(), 3);
    EXPECT_EQ(net.Loads(AdFormat::Rewarded).back(), units.rewardedTiers[2]);
    facade->LoadAd(AdController::AdType::REWARDED);  // ready: the tier still moves on
    // Tier 3 is the last one, so the step after it wraps to 1.
    EXPECT_EQ(tiers->rewardedTier(), 1);
}

TEST_F(ThreeTierManagerTest, RewardedWithNothingLoadedAndALoadInFlightStartsNoLoad) {
    for (const auto& u : units.rewardedTiers) SetFill(u, 0);
    StartCore();
    OutcomeCounter counter;
    const std::size_t loads = net.Loads(AdFormat::Rewarded).size();
    world.RunFrames(1);
    // Failed loads retry at once, so one is always in flight here.
    facade->ShowAd(AdController::AdType::REWARDED);
    // The answer comes within the show call, as no time has run since; the caller does not wait
    // for the load in flight.
    EXPECT_EQ(counter.noAd, 1);
    EXPECT_TRUE(world.log().Contains("Add being loaded"));
    EXPECT_GE(net.Loads(AdFormat::Rewarded).size(), loads);
    // Since no load succeeds, loads started equal loads failed plus the one in flight: after 5
    // failures there are 6. A load started by the show as well would make it 7.
    EXPECT_EQ(net.Loads(AdFormat::Rewarded).size(),
              std::size_t(net.Count("load-failed", AdFormat::Rewarded) + 1));
}

TEST_F(ThreeTierManagerTest, RewardedInterstitialRewardThenCloseReportsOnce) {
    StartCore();
    OutcomeCounter counter;
    facade->ShowAd(AdController::AdType::REWARDED_INTERSTITIAL);
    world.RunSeconds(1.5);
    EXPECT_EQ(counter.given, 1);
    // The close that follows the reward must not add a skipped outcome to the one already given.
    EXPECT_EQ(counter.total(), 1);
    EXPECT_FALSE(AdConstants::resumeFromAds());  // cleared by the close
    EXPECT_EQ(tiers->rewardedInterstitialTier(), 2);
}

TEST_F(ThreeTierManagerTest, AdsOffMeansStoredKeyOneOnly) {
    // Stored before the start, since the first loads already depend on it. The value 2 is neither
    // absent nor 1, and it counts as ads off.
    Prefs::setInt("ADS_KEY", 2);
    StartCore();
    OutcomeCounter counter;
    EXPECT_EQ(world.log().Count("Loading the admob static ad."), 0);
    EXPECT_EQ(world.log().Count("Loading the admob interstitial ad."), 0);
    EXPECT_FALSE(net.Loads(AdFormat::Rewarded).empty());  // rewarded loads ignore the flag
    facade->ShowAd(AdController::AdType::REWARDED);
    world.RunSeconds(1.5);
    // With ads off the show ends without reporting any of the three outcomes, even though a
    // rewarded ad may be loaded.
    EXPECT_EQ(counter.total(), 0);
    EXPECT_FALSE(net.showing());
}

TEST_F(ThreeTierManagerTest, StandardBannerIsReusedAndTheNativeOneReplaced) {
    StartCore();
    facade->ShowBannerAd(AdController::BannerAdTypes::ADAPTIVE);
    world.RunSeconds(0.2);
    ASSERT_NE(tiers->standardBanner(), nullptr);
    EXPECT_EQ(net.VisibleBanners().size(), 1u);
    facade->DestroyBannerAd(AdController::BannerAdTypes::BANNER);  // hides only
    EXPECT_TRUE(net.VisibleBanners().empty());
    facade->ShowBannerAd(AdController::BannerAdTypes::BANNER);
    EXPECT_EQ(net.VisibleBanners().size(), 1u);
    // The adaptive and the plain banner type share one standard banner, so hiding it and showing
    // it again needs no second load.
    EXPECT_EQ(net.Loads(AdFormat::Banner).size(), 1u);

    facade->ShowBannerAd(AdController::BannerAdTypes::NATIVE);
    facade->ShowBannerAd(AdController::BannerAdTypes::NATIVE);  // first still in flight
    EXPECT_EQ(net.Loads(AdFormat::Banner).size(), 2u);
    world.RunSeconds(0.2);
    // Kept from before the replacement, to check below that the old banner was destroyed and not
    // merely hidden.
    auto first = tiers->nativeBanner();
    facade->ShowBannerAd(AdController::BannerAdTypes::NATIVE);
    EXPECT_TRUE(first->destroyed());
    EXPECT_EQ(net.Loads(AdFormat::Banner).size(), 3u);
    // Three loads less the destroyed native banner leave two: the standard one and the new native
    // one.
    EXPECT_EQ(net.liveAds(AdFormat::Banner), 2);
}

TEST_F(ThreeTierManagerTest, DeviceSwitchesAndNoConnectionRefuseBanners) {
    StartCore();
    AdConstants::showBannerAd() = false;
    AdConstants::showNativeBannerAd() = false;
    facade->ShowBannerAd(AdController::BannerAdTypes::BANNER);
    facade->ShowBannerAd(AdController::BannerAdTypes::NATIVE);
    // Both switches go back on before the connection is cut, so only the missing connection can
    // refuse the next two calls.
    AdConstants::showBannerAd() = true;
    AdConstants::showNativeBannerAd() = true;
    SetReachable(false);
    facade->ShowBannerAd(AdController::BannerAdTypes::BANNER);
    facade->ShowBannerAd(AdController::BannerAdTypes::NATIVE);
    world.RunSeconds(0.2);
    EXPECT_TRUE(net.Loads(AdFormat::Banner).empty());
}

}  // namespace

namespace {

TEST_F(ThreeTierManagerTest, AnalyticsThatThrowsDoesNotStopTheShow) {
    StartCore();
    // Configured after the start, so the exception comes from the event sent by the show.
    AnalyticsSdk::Config c;
    c.throwOn = {"LogEvent"};
    AnalyticsSdk::Get().Configure(c);
    facade->ShowAd(AdController::AdType::STATIC);
    EXPECT_TRUE(world.log().Contains("[TierBasedAdManager] analytics event failed", LogLevel::Error));
    EXPECT_TRUE(world.log().Contains("------ Showing STATIC AD: Tier{1 }-)} -------"));
    world.RunSeconds(1.5);
    EXPECT_EQ(net.Count("closed", AdFormat::Interstitial), 1);
}

}  // namespace
