// App-open ads (expiry, level-win rule, resume rule, tiers) and the start-up scene: SDK start-up,
// the consent flow with the player's answer reaching analytics, and the persistent ads object.
#include "game/ads/AdConstants.h"
#include "game/ads/AdmobInitlizationManager.h"
#include "game/ads/AppOpenAdLauncher.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/FullScreenSlot.h"
#include "game/ads/GoogleAppTracking.h"
#include "game/ads/GoogleAppTrackingConstants.h"
#include "game/analytics/VaskAnalysisManager.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/ads/AdsFixture.h"

using namespace eng;
using namespace ads_test;
using eng::ads::AdFormat;
using VaskAdmobOpenAds::AppOpenAdLauncher;

namespace {

struct AppOpenTest : AdsFixture {
    AppOpenAdLauncher* launcher = nullptr;
    AppOpenAdManager::Clock::time_point now = AppOpenAdManager::Clock::now();

    void SetUp() override {
        AppOpenAdManager::clockOverride() = [this] { return now; };
        StartCore();
        // These runs are past the start-up's consent flow (its own test is below).
        AppOpenAdManager::Instance().ConsentFlowEnded();
        launcher = &world.engine()
                        .activeScene()
                        .CreateGameObject("AppOpenAdLauncher")
                        .AddComponent<AppOpenAdLauncher>();
        launcher->showShowOpenAdOnOpen = false;
        // The app-open ad shows only while the analytics manager exists.
        world.engine().activeScene().CreateGameObject("Analytics").AddComponent<VaskAnalysisManager>();
        world.RunSeconds(0.5);
    }
    int AppOpenShows() const { return net.Count("show", AdFormat::AppOpen); }
    void Load() {
        AppOpenAdManager::Instance().LoadAd();
        world.RunSeconds(0.2);
        ASSERT_TRUE(AppOpenAdManager::Instance().holdsAd());
    }
    void ReturnFromBackground() {
        world.engine().SetPaused(true);
        world.engine().SetPaused(false);
    }
};

TEST_F(AppOpenTest, AnAdExpiresAfterFourHours) {
    struct Case {
        std::chrono::minutes age;
        int shows;
        int loads;
    } cases[] = {{std::chrono::minutes(3 * 60 + 59), 1, 0}, {std::chrono::minutes(4 * 60), 0, 1}};
    for (const Case& c : cases) {
        world.RunSeconds(2);  // any earlier ad has closed
        Load();
        const int shows = AppOpenShows();
        const auto loads = net.Loads(AdFormat::AppOpen).size();
        now += c.age;
        AppOpenAdManager::Instance().ShowAdIfAvailable();
        EXPECT_EQ(AppOpenShows() - shows, c.shows);
        EXPECT_EQ(net.Loads(AdFormat::AppOpen).size() - loads, std::size_t(c.loads));
    }
}

TEST_F(AppOpenTest, TheLevelWinRuleHoldsBackShowingAndLoading) {
    launcher->showAppOpenAfterLevelNum = 3;
    Prefs::setInt("AppOpenLevelWinCounterString", 2);
    AppOpenAdManager::Instance().ShowAdIfAvailable();
    EXPECT_TRUE(net.Loads(AdFormat::AppOpen).empty());
    Prefs::setInt("AppOpenLevelWinCounterString", 3);
    AppOpenAdManager::Instance().ShowAdIfAvailable();
    EXPECT_EQ(net.Loads(AdFormat::AppOpen).size(), 1u);
}

TEST_F(AppOpenTest, NoAppOpenAdOnTheReturnFromTheGamesOwnInterstitial) {
    Load();
    calls->ShowInterstitialAd();
    ASSERT_TRUE(net.showing());
    world.RunSeconds(1.5);  // the interstitial opens (app paused) and closes (app resumed)
    EXPECT_EQ(net.Count("closed", AdFormat::Interstitial), 1);
    EXPECT_EQ(AppOpenShows(), 0);
    EXPECT_FALSE(AdConstants::resumeFromAds());
    ReturnFromBackground();  // a real trip to the background
    EXPECT_EQ(AppOpenShows(), 1);
    world.RunSeconds(0.1);
    EXPECT_TRUE(AppOpenAdManager::Instance().showing());
    AppOpenAdManager::Instance().ShowAdIfAvailable();  // on screen: nothing
    EXPECT_EQ(AppOpenShows(), 1);
}

TEST_F(AppOpenTest, TiersFailOnceAroundThenWait) {
    SetFill(AdsIds::AppOpenAdTier1(), 0);
    SetFill(AdsIds::AppOpenAdTier2(), 0);
    SetFill(AdsIds::AppOpenAdTier3(), 0);
    AppOpenAdManager::Instance().LoadAd();
    world.RunSeconds(1);
    EXPECT_EQ(net.Loads(AdFormat::AppOpen),
              (std::vector<std::string>{AdsIds::AppOpenAdTier1(), AdsIds::AppOpenAdTier2(),
                                        AdsIds::AppOpenAdTier3()}));
    EXPECT_EQ(AppOpenAdManager::Instance().tier(), 1);
    EXPECT_TRUE(world.log().Contains("Failed to load AOA tier 3 - id: " + AdsIds::AppOpenAdTier3() +
                                     ". Reason: No fill."));

    SetFill(AdsIds::AppOpenAdTier2(), 1);
    AppOpenAdManager::Instance().ShowAdIfAvailable();  // no fresh ad: a new cycle from tier 1
    world.RunSeconds(1);
    EXPECT_TRUE(AppOpenAdManager::Instance().holdsAd());
    EXPECT_EQ(AppOpenAdManager::Instance().tier(), 1);
    EXPECT_EQ(net.Loads(AdFormat::AppOpen).size(), 5u);
}

TEST_F(AppOpenTest, OnlyTheFirstLoadShowsByItself) {
    launcher->showShowOpenAdOnOpen = true;
    Load();
    EXPECT_EQ(AppOpenShows(), 1);
    EXPECT_FALSE(launcher->showShowOpenAdOnOpen);
    world.RunSeconds(2);  // closed, and the close loads the next one
    EXPECT_TRUE(AppOpenAdManager::Instance().holdsAd());
    EXPECT_EQ(AppOpenShows(), 1);
}

// One full-screen ad at a time: a show asked for while another ad is up is refused before the
// network sees it, so the waiting ad is not spent on an error and shows at the next chance.
TEST_F(AppOpenTest, AFullScreenAdAskedForWhileAnotherIsUpWaitsLoaded) {
    Load();
    AppOpenAdManager::Instance().ShowAdIfAvailable();
    ASSERT_EQ(AppOpenShows(), 1);
    calls->ShowInterstitialAd();  // the same frame: the app-open ad has claimed the screen
    world.RunSeconds(0.1);
    EXPECT_EQ(net.Count("show", AdFormat::Interstitial), 0);
    EXPECT_EQ(net.Count("failed-to-open"), 0);
    EXPECT_TRUE(world.log().Contains("Interstitial ad not shown: another full-screen ad is on screen."));

    world.RunSeconds(1.5);  // the app-open ad closes
    ASSERT_FALSE(net.showing());
    const auto interstitialLoads = net.Loads(AdFormat::Interstitial).size();
    calls->ShowInterstitialAd();
    EXPECT_EQ(net.Count("show", AdFormat::Interstitial), 1);
    EXPECT_EQ(net.Loads(AdFormat::Interstitial).size(), interstitialLoads);  // the same ad, kept

    // And the other way round: an app-open ad waits for the interstitial on screen.
    world.RunSeconds(0.05);
    ASSERT_TRUE(net.showing());
    AppOpenAdManager::Instance().ShowAdIfAvailable();
    EXPECT_EQ(AppOpenShows(), 1);
    EXPECT_TRUE(world.log().Contains("App open ad held back: another full-screen ad is on screen."));
}

TEST_F(AppOpenTest, ARewardedOfferWhileTheScreenIsTakenEndsAsNoAd) {
    Load();
    AppOpenAdManager::Instance().ShowAdIfAvailable();
    OutcomeCounter outcomes;
    calls->ShowRewardedAd();
    world.RunSeconds(0.1);
    EXPECT_EQ(outcomes.noAd, 1);
    EXPECT_EQ(net.Count("show", AdFormat::Rewarded), 0);
}

// A match panel (pause, game over, win) holds app-open ads back on a return from the
// background; the game's own interstitial there still shows, and once the panel is gone the next
// return brings the app-open ad.
TEST_F(AppOpenTest, MatchPanelsHoldAppOpenAdsBack) {
    Load();
    int panel = 0;
    FullScreenSlot::HoldAppOpen(&panel, true);
    ReturnFromBackground();
    EXPECT_EQ(AppOpenShows(), 0);
    EXPECT_TRUE(AppOpenAdManager::Instance().holdsAd());
    calls->ShowInterstitialAd();
    EXPECT_EQ(net.Count("show", AdFormat::Interstitial), 1);
    world.RunSeconds(1.5);  // the interstitial closes; its return shows nothing either
    EXPECT_EQ(AppOpenShows(), 0);

    FullScreenSlot::HoldAppOpen(&panel, false);
    ReturnFromBackground();
    EXPECT_EQ(AppOpenShows(), 1);
}

// ---------------------------------------------------------------- start-up scene

struct StartupTest : ::testing::Test {
    testing_support::TestWorld world;
    eng::ads::AdNetwork* net = nullptr;
    int startup = -1;

    void SetUp() override { Install(); }
    void Install() {
        net = &eng::ads::AdNetwork::Install(world.engine(), QuickNetwork());
        startup = world.engine().sceneCountInBuild();
        world.engine().AddSceneToBuild("AdsStartup", [](Scene& s) { InstallAdsObject(s); });
        world.engine().AddSceneToBuild("AfterStartup", [](Scene& s) { s.CreateGameObject("Marker"); });
    }
    bool RunStartup() {
        world.LoadScene(startup);
        return world.WaitForScene("AfterStartup", 5);
    }
    std::map<AnalyticsConsentType, AnalyticsConsentStatus> Consent() { return AnalyticsSdk::Get().consent(); }
    static std::map<AnalyticsConsentType, AnalyticsConsentStatus> All(AnalyticsConsentStatus s) {
        return {{AnalyticsConsentType::AdUserData, s},
                {AnalyticsConsentType::AnalyticsStorage, s},
                {AnalyticsConsentType::AdPersonalization, s},
                {AnalyticsConsentType::AdStorage, s}};
    }
};

TEST_F(StartupTest, BothAnswersReachAnalyticsAsGiven) {
    struct Case {
        bool consents;
        eng::ads::ConsentGeography where;
        AnalyticsConsentStatus expected;
    } cases[] = {{true, eng::ads::ConsentGeography::Regulated, AnalyticsConsentStatus::Granted},
                 {false, eng::ads::ConsentGeography::Regulated, AnalyticsConsentStatus::Denied},
                 {false, eng::ads::ConsentGeography::NotRegulated, AnalyticsConsentStatus::Granted}};
    for (const Case& c : cases) {
        world.Restart();
        std::filesystem::remove(world.dataDir() / eng::ads::ConsentInformation::kFileName);
        Install();
        net->config().consent.userConsents = c.consents;
        net->config().consent.geography = c.where;
        LogCapture log;
        ASSERT_TRUE(RunStartup());
        world.RunSeconds(1);
        EXPECT_EQ(Consent(), All(c.expected));
        EXPECT_TRUE(GoogleAppTrackingConstants::hasShownGpAppTrackiing());
        EXPECT_EQ(log.Count("scene loaded: AfterStartup"), 1);
        Prefs::setInt("GoogleAppTracking", 0);
        Prefs::save();
    }
}

// On the next start the kept answer holds from the first frame on, and the form is not asked
// for again: consented, declined, and consent not required where the player is.
TEST_F(StartupTest, TheKeptAnswerHoldsOnTheNextStartWithoutTheForm) {
    struct Case {
        const char* what;
        bool consents;
        eng::ads::ConsentGeography where;
        AnalyticsConsentStatus expected;
    } cases[] = {
        {"consented", true, eng::ads::ConsentGeography::Regulated, AnalyticsConsentStatus::Granted},
        {"declined", false, eng::ads::ConsentGeography::Regulated, AnalyticsConsentStatus::Denied},
        {"not required", false, eng::ads::ConsentGeography::NotRegulated, AnalyticsConsentStatus::Granted}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.Restart();  // a fresh install on the same folder
        std::filesystem::remove(world.dataDir() / eng::ads::ConsentInformation::kFileName);
        Prefs::store().deleteKey(keys::kGoogleAppTracking);
        Prefs::store().deleteKey(keys::kAnalyticsConsent);
        Prefs::save();
        Install();
        net->config().consent.userConsents = c.consents;
        net->config().consent.geography = c.where;
        ASSERT_TRUE(RunStartup());
        world.RunSeconds(0.5);
        ASSERT_EQ(Consent(), All(c.expected));

        world.Restart();
        Install();
        net->config().consent.userConsents = !c.consents;  // would answer otherwise if asked
        world.LoadScene(startup);
        world.RunFrames(1);
        EXPECT_EQ(Consent(), All(c.expected)) << "from the first frame";
        ASSERT_TRUE(world.WaitForScene("AfterStartup", 5));
        world.RunSeconds(0.5);
        EXPECT_TRUE(std::none_of(eng::ads::ConsentInformation::record().begin(),
                                 eng::ads::ConsentInformation::record().end(),
                                 [](const std::string& r) { return r == "update" || r == "show"; }));
        EXPECT_EQ(Consent(), All(c.expected));
        EXPECT_EQ(VaskAnalysisManager::StoredConsent(), c.expected == AnalyticsConsentStatus::Granted);
    }
}

TEST_F(StartupTest, FailuresStillMoveOnAndAShowFailureAsksAgainNextTime) {
    for (bool eng::ads::ConsentBehaviour::*flag :
         {&eng::ads::ConsentBehaviour::updateFails, &eng::ads::ConsentBehaviour::loadFails,
          &eng::ads::ConsentBehaviour::showFails}) {
        world.Restart();
        Install();
        net->config().consent.*flag = true;
        LogCapture log;
        ASSERT_TRUE(RunStartup());
        world.RunSeconds(1);
        EXPECT_FALSE(GoogleAppTrackingConstants::hasShownGpAppTrackiing());
        // Without an answer nothing is granted.
        for (const auto& [type, status] : Consent()) EXPECT_EQ(status, AnalyticsConsentStatus::Denied);
        EXPECT_EQ(log.Count("scene loaded: AfterStartup"), 1);
    }
    EXPECT_TRUE(world.log().Contains("Failed to show consent form with error: ", LogLevel::Error));
}

// The first app-open ad loads while the consent dialog waits for its answer; it must not cover the
// dialog, and shows once the flow has ended, whichever way it ended.
TEST_F(StartupTest, TheFirstAppOpenAdWaitsForTheConsentFlowToEnd) {
    struct Case {
        const char* what;
        bool eng::ads::ConsentBehaviour::*fails;  // null: the player answers
    } cases[] = {{"answered", nullptr},
                 {"form fails to show", &eng::ads::ConsentBehaviour::showFails},
                 {"update fails", &eng::ads::ConsentBehaviour::updateFails}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.Restart();
        std::filesystem::remove(world.dataDir() / eng::ads::ConsentInformation::kFileName);
        Prefs::store().deleteKey(keys::kGoogleAppTracking);
        Prefs::save();
        Install();
        net->config().consent.latencyMin = net->config().consent.latencyMax = 1.0;  // a slow player
        net->config().defaults.fillRate = 1;
        if (c.fails) net->config().consent.*(c.fails) = true;
        world.LoadScene(startup);
        double flowEnded = -1, shown = -1;
        for (int frame = 0; frame < 60 * 8 && shown < 0; ++frame) {
            world.RunFrames(1);
            const double now = world.engine().time().realtimeSinceStartup;
            if (flowEnded < 0 && AdConstants::consentFlowEnded()) flowEnded = now;
            if (net->Count("show", AdFormat::AppOpen) > 0) shown = now;
        }
        ASSERT_GE(flowEnded, 0) << "the consent flow never ended";
        EXPECT_GE(shown, flowEnded) << "the app-open ad showed over the consent flow";
        EXPECT_GT(flowEnded, 0.9) << "the dialog took its time, so the ad was loaded long before";
    }
}

TEST_F(StartupTest, ANetworkThatFailsToStartStillMovesOn) {
    net->config().initFails = true;
    ASSERT_TRUE(RunStartup());
    EXPECT_TRUE(eng::ads::ConsentInformation::record().empty());
}

// A network that takes longer than the start-up will wait (here the config's longest start-up)
// does not hold the player: the game moves on once, without ads, and the late answer changes nothing.
TEST_F(StartupTest, ANetworkThatNeverAnswersIsGivenUpOnAfterTheTimeout) {
    net->config().initLatency = eng::ads::kMaxAdLatency;
    LogCapture log;
    world.LoadScene(startup);
    EXPECT_FALSE(world.WaitForScene("AfterStartup", GpAppTrackingg::GoogleAppTracking::kSdkStartTimeout - 1));
    ASSERT_TRUE(world.WaitForScene("AfterStartup", 2));
    EXPECT_TRUE(
        log.Contains("Ad SDK initialization timed out after 10 s; going on without ads.", LogLevel::Error));
    world.RunSeconds(eng::ads::kMaxAdLatency);
    EXPECT_EQ(log.Count("scene loaded: AfterStartup"), 1);
    EXPECT_EQ(world.engine().activeScene().name(), "AfterStartup");
}

TEST_F(StartupTest, TheAdsObjectSurvivesAndADuplicateGoesAway) {
    ASSERT_TRUE(RunStartup());
    AdController* facade = AdController::instance();
    ThreeTierManager* tiers = ThreeTierManager::Instance();
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(facade->iapInstance.get(),
              facade->GetComponent<InappReviewManager>());  // StartAdController ran
    EXPECT_NE(VaskAnalysisManager::Instance(), nullptr);
    ASSERT_TRUE(RunStartup());  // the chain runs again on the return to the menu
    world.RunFrames(2);
    EXPECT_EQ(AdController::instance(), facade);
    EXPECT_EQ(ThreeTierManager::Instance(), tiers);
    EXPECT_EQ(world.engine().FindObjectsOfType<AdController>().size(), 1u);
    EXPECT_EQ(AdConstants::getGameSession(), 2);
}

TEST_F(StartupTest, SdkStartUpWaitsRealTimeWhilePausedAndTheLauncherLoadsAfterIt) {
    Time::setTimeScale(0);
    world.LoadScene(startup);
    world.RunSeconds(1.9);
    EXPECT_FALSE(AdConstants::isAdmobSDKInitilized());
    EXPECT_TRUE(net->Loads(AdFormat::AppOpen).empty());
    world.RunSeconds(0.4);
    EXPECT_TRUE(AdConstants::isAdmobSDKInitilized());
    EXPECT_EQ(net->Loads(AdFormat::AppOpen).size(), 1u);
}

}  // namespace

namespace {

// The shipped network and settings, a minute and a half of play with the game-facing calls.
TEST(ShippedAdsTest, PlayOnTheShippedNetworkLogsNoUnexpectedErrors) {
    testing_support::TestWorld world;
    LogCapture log;
    const int startup = world.engine().sceneCountInBuild();
    world.engine().AddSceneToBuild("AdsStartup", [](Scene& s) { InstallAdsObject(s); });
    world.engine().AddSceneToBuild("AfterStartup", [](Scene& s) { s.CreateGameObject("Marker"); });
    world.LoadScene(startup);
    ASSERT_TRUE(world.WaitForScene("AfterStartup", 10));
    MyAdsFunctions* calls = AdController::Instance()->myAdsFunctions.get();
    ASSERT_NE(calls, nullptr);
    int outcomes = 0;
    for (int round = 0; round < 6; ++round) {
        calls->ShowBannerAd();
        calls->ShowNativeBannerAd();
        world.RunSeconds(2);
        calls->ShowInterstitialAd();
        world.RunSeconds(6);
        calls->ShowRewardedAdFor(*calls, [&](MyAdsFunctions::RewardOutcome) { ++outcomes; });
        world.RunSeconds(8);
    }
    EXPECT_EQ(outcomes, 6);
    // A failed rewarded load is an error line by design; nothing else may be.
    for (const auto& m : log.messages())
        if (m.level == LogLevel::Error && m.text.rfind("Rewarded ad failed to load", 0) != 0)
            ADD_FAILURE() << m.text;
    EXPECT_FALSE(log.Contains("Exception in"));
    EXPECT_GT(eng::ads::AdNetwork::Get().Count("closed"), 3);
}

}  // namespace
