// The facade, the game-facing calls and their dialogs, the callback sink and the rating prompts.
#include <stdexcept>

#include "engine/services/Screen.h"
#include "game/ads/IOSRateMenuSupportManager.h"
#include "game/ads/NativeAndroidRateDialogListener.h"
#include "game/ads/TestingAds.h"
#include "game/analytics/VaskAnalysisManager.h"
#include "tests/game/ads/AdsFixture.h"

using namespace eng;
using namespace ads_test;
using eng::ads::AdFormat;

namespace {

// Drives the ad facade, the game-facing calls, the rating dialogs and the debug panel against a
// test ad network, and checks the outcomes, log lines, prefs and scene objects that result. The
// fixtures build on AdsFixture, whose StartCore readies the facade, tiers and calls that most
// tests use. A test then triggers a call and runs frames or seconds so that delayed work can land
// before it looks. Flags, events and the time scale are reached through static calls, so a test
// that subscribes to an event unsubscribes before its captured locals go.
struct AdControllerTest : AdsFixture {};

TEST_F(AdControllerTest, ADuplicateDestroysItselfAndStillCountsASession) {
    StartCore();
    // Built the way a scene builds it: everything on the object first, then the wake-up.
    Instantiate(MakePrefab("AdsManager2", [](GameObject& go) {
        go.AddComponent<AdController>();
        go.AddComponent<ThreeTierManager>();
    }));
    world.RunFrames(1);
    EXPECT_EQ(AdController::instance(), facade);
    EXPECT_EQ(ThreeTierManager::Instance(), tiers);  // nothing else on the duplicate woke
    EXPECT_EQ(world.engine().FindByName("AdsManager2(Clone)"), nullptr);
    // The facade from StartCore counted the first session and the duplicate the second, even
    // though the duplicate is gone by now.
    EXPECT_EQ(AdConstants::getGameSession(), 2);
    // Follows from the count of 2: the first app-open ad is allowed in even sessions.
    EXPECT_TRUE(AdConstants::CanShowFirstAppOpen());
}

// Creates one AdController per restarted world and expects run n to read session n, which works
// only if the count outlives the restart through the saved prefs.
TEST_F(AdControllerTest, SessionsCountPerCreationAcrossRuns) {
    for (int run = 1; run <= 4; ++run) {
        world.Restart();
        // The restarted engine gets its network before the AdController is created, so the
        // controller never wakes without one.
        eng::ads::AdNetwork::Install(world.engine(), QuickNetwork());
        world.engine().activeScene().CreateGameObject("Ads").AddComponent<AdController>();
        EXPECT_EQ(AdConstants::getGameSession(), run);
        // Runs 1 and 3 expect false, runs 2 and 4 expect true.
        EXPECT_EQ(AdConstants::CanShowFirstAppOpen(), run % 2 == 0);
        // Writes the session count out before the next Restart; the following run builds on it.
        Prefs::save();
    }
}

TEST_F(AdControllerTest, WithoutCallAdmobOnlyNothingIsRouted) {
    StartCore();
    facade->callAdmobOnly = false;
    OutcomeCounter counter;
    // Taken after start-up, so that requests made by StartCore do not count against the calls
    // below.
    const std::size_t records = net.record().size();
    // Set to true first, so that the false below shows ShowAd clearing the flag even when it
    // routes nothing.
    AdConstants::sawRewarded() = true;
    facade->ShowAd(AdController::AdType::REWARDED);
    EXPECT_FALSE(AdConstants::sawRewarded());
    EXPECT_TRUE(world.log().Contains("-------- Rewarded Ad Show Call Show ad function --------"));
    for (auto type : {AdController::AdType::STATIC, AdController::AdType::INTERSTITIAL,
                      AdController::AdType::REWARDED, AdController::AdType::REWARDED_INTERSTITIAL})
        facade->LoadAd(type);
    facade->ShowBannerAd(AdController::BannerAdTypes::BANNER);
    // Leaves time for a late outcome or request to show up. The same wait is enough for a routed
    // rewarded ad to pay out in the one-offer test further down.
    world.RunSeconds(1.5);
    EXPECT_EQ(counter.total(), 0);
    EXPECT_EQ(net.record().size(), records);
}

TEST_F(AdControllerTest, RewardedLoadsIgnoreTheAdsOffFlagButInterstitialLoadsDoNot) {
    StartCore();
    // Ads are switched off only after start-up, so the counts taken next already include the loads
    // StartCore made.
    Prefs::setInt("ADS_KEY", 0);
    const auto interstitials = net.Loads(AdFormat::Interstitial).size();
    const int rewardedTier = tiers->rewardedTier();
    facade->LoadAd(AdController::AdType::STATIC);
    facade->LoadAd(AdController::AdType::INTERSTITIAL);
    facade->LoadAd(AdController::AdType::REWARDED);
    EXPECT_EQ(net.Loads(AdFormat::Interstitial).size(), interstitials);
    // One rewarded load moves the tier on exactly one step from the value saved above, which shows
    // the request went through with ads off.
    EXPECT_EQ(tiers->rewardedTier(), ThreeTierManager::NextTier(rewardedTier));
    // Tiers count from 1 and the vector from 0, so tier 2 must have requested rewardedTiers[1].
    EXPECT_EQ(net.Loads(AdFormat::Rewarded).back(),
              units.rewardedTiers[std::size_t(tiers->rewardedTier() - 1)]);
}

TEST_F(AdControllerTest, AvailabilityQueriesAlwaysAnswerFalseAndSoundLinesStayOff) {
    StartCore();
    // A rewarded ad really is loaded here, so the false answers that follow cannot be put down to
    // an empty network.
    EXPECT_TRUE(tiers->rewardedReady());
    EXPECT_FALSE(facade->IsRewardedAdAvailable() || facade->IsInterstitialAdAvailable() ||
                 facade->IsBannerAdAvailable() || facade->IsMRecBannerAdAvailable() ||
                 facade->IsRewardedAdReadyToLoad() || facade->IsInterstitialReadyToLoad());
    std::vector<bool> raised;
    // The handler captures a local vector by reference, so it has to be unsubscribed before the
    // test returns.
    auto token = AdController::updateGameSoundMethod().Subscribe([&](bool s) { raised.push_back(s); });
    facade->UpdateGame_Sounds_Banners(false);
    facade->UpdateGame_Sounds_Banners(true);
    AdController::updateGameSoundMethod().Unsubscribe(token);
    // The argument makes no difference: false and then true give two OFF lines and two false
    // events.
    EXPECT_EQ(world.log().Count("-------- Game Sound => OFF --------"), 2);
    EXPECT_EQ(raised, (std::vector<bool>{false, false}));
}

TEST_F(AdControllerTest, RatedUsersGetNoPromptAndRatingHidesTheBanner) {
    StartCore();
    // The orientation is set before the prompt because it picks the dialog; the next test does the
    // same for portrait.
    Screen::setOrientation(ScreenOrientation::LandscapeLeft);
    int reviews = 0;
    auto token = AdController::reviewDialogMethod().Subscribe([&] { ++reviews; });
    facade->PromptRateMenu(true);
    world.RunFrames(1);
    EXPECT_EQ(reviews, 1);
    // An instantiated copy carries the prefab's name plus \"(Clone)\", so the lookup appends that
    // to the constant.
    EXPECT_NE(world.engine().FindByName(std::string(PluginCallbacksTest::kLandscapeDialog) + "(Clone)"),
              nullptr);
    EXPECT_TRUE(world.log().Contains("Rate event called"));

    facade->ShowBannerAd(AdController::BannerAdTypes::BANNER);
    world.RunSeconds(0.2);
    // Without a banner on screen first, the empty check after rating would prove nothing.
    ASSERT_EQ(net.VisibleBanners().size(), 1u);
    AdConstants::userHasRatedApp();
    // No frame runs in between, so the banner must be hidden within the userHasRatedApp call
    // itself.
    EXPECT_TRUE(net.VisibleBanners().empty());
    // Rating hides the banner but does not turn ads off.
    EXPECT_TRUE(AdConstants::shouldDisplayAds());
    facade->PromptRateMenu(true);
    // Still 1 from the first prompt: once the app is rated, PromptRateMenu raises no review event.
    EXPECT_EQ(reviews, 1);
    AdController::reviewDialogMethod().Unsubscribe(token);
}

TEST_F(AdControllerTest, PortraitOpensThePortraitDialog) {
    StartCore();
    Screen::setOrientation(ScreenOrientation::Portrait);
    facade->PromptRateMenu(false);
    world.RunFrames(1);
    EXPECT_NE(world.engine().FindByName(std::string(PluginCallbacksTest::kPortraitDialog) + "(Clone)"),
              nullptr);
}

TEST_F(AdControllerTest, ASecondCallbackSinkLeavesTheFirstSubscribed) {
    StartCore();
    world.engine().activeScene().CreateGameObject("Sink2").AddComponent<PluginCallbacksTest>();
    world.RunFrames(1);
    EXPECT_EQ(world.engine().FindByName("Sink2"), nullptr);
    facade->NoAdAvailable();
    // Exactly one line covers both ways to go wrong: 0 would mean the first sink lost its
    // subscription, 2 that the destroyed one kept its own.
    EXPECT_EQ(world.log().Count("No Rewards"), 1);
}

TEST_F(AdControllerTest, StartAdControllerFindsOrAddsTheReviewComponent) {
    StartCore();
    facade->StartAdController();
    // The facade must hold the component on its own object, not one from elsewhere in the scene.
    EXPECT_EQ(facade->iapInstance.get(), facade->GetComponent<InappReviewManager>());
    EXPECT_EQ(Screen::sleepTimeout(), -1);
}

// ---------------------------------------------------------------- game-facing calls

TEST_F(AdControllerTest, AThrowingGuardedCallIsLoggedWithItsNameAndGoesNoFurther) {
    BuildCore();
    // A std::exception is logged with its what() text, together with the call's name and the
    // object's name.
    MyAdsFunctions::CallLiveGuarded("LevelStart", [](MyAdsFunctions&) { throw std::runtime_error("boom"); });
    // An int has no what(), so the guard must catch it separately and log \"unknown exception\".
    MyAdsFunctions::CallLiveGuarded("backToHome", [](MyAdsFunctions&) { throw 7; });
    bool ran = false;
    // The lambda stores whether the object it was handed is the live one, so ran also stays false
    // if a different object is passed.
    MyAdsFunctions::CallLiveGuarded("LevelWinAnalytics", [&](MyAdsFunctions& f) { ran = &f == calls; });

    EXPECT_TRUE(world.log().Contains("Exception in MyAdsFunctions.LevelStart on 'AdsManager': boom",
                                     LogLevel::Error));
    EXPECT_TRUE(world.log().Contains(
        "Exception in MyAdsFunctions.backToHome on 'AdsManager': unknown exception", LogLevel::Error));
    EXPECT_TRUE(ran) << "a call after a failed one still reaches the live facade";
}

// Runs without StartCore, so there is no AdController to route to: the call logs an error, yet the
// resume flag is still set.
TEST_F(AdControllerTest, ShowInterstitialSetsResumeFromAdsEvenWhenNothingShows) {
    MyAdsFunctions& alone =
        world.engine().activeScene().CreateGameObject("calls").AddComponent<MyAdsFunctions>();
    alone.ShowInterstitialAd();
    EXPECT_TRUE(AdConstants::resumeFromAds());
    EXPECT_TRUE(world.log().Contains("AdController instance is null", LogLevel::Error));
}

TEST_F(AdControllerTest, MissingRewardedAdShowsTheDialogForTheConnection) {
    StartCore();
    for (bool reachable : {true, false}) {
        SetReachable(reachable);
        calls->RewardedAdNotAvailable();
        world.RunFrames(1);
        const char* dialog = reachable ? "rewardedAdNotAvailable" : "internetNotAvailable";
        EXPECT_TRUE(world.log().Contains(reachable ? "Ad Not Available" : "Internet Not Available"));
        EXPECT_NE(world.engine().FindByName(std::string(dialog) + "(Clone)"), nullptr);
    }
    // Each copy goes 10 s of game time after its own creation; not while the game is paused.
    Time::setTimeScale(0);
    // Eleven seconds exceed the 10 s lifetime, so a copy that is still there shows that its timer
    // follows scaled time.
    world.RunSeconds(11);
    EXPECT_NE(world.engine().FindByName("internetNotAvailable(Clone)"), nullptr);
    Time::setTimeScale(1);
    // With the scale back at 1, a little over 10 s is enough for both copies, including the later
    // one.
    world.RunSeconds(10.1);
    EXPECT_EQ(world.engine().FindByName("internetNotAvailable(Clone)"), nullptr);
    EXPECT_EQ(world.engine().FindByName("rewardedAdNotAvailable(Clone)"), nullptr);
}

TEST_F(AdControllerTest, LevelWinCounterStartsFromZero) {
    StartCore();
    calls->AppOpenLevelWinCounter();
    // The key has not been written before, so the first win reads as 0 and stores 1.
    EXPECT_EQ(Prefs::getInt("AppOpenLevelWinCounterString"), 1);
    EXPECT_TRUE(world.log().Contains("Total Levels Win = 1"));
}

TEST_F(AdControllerTest, OneRewardedOfferAtATimeAndNoneWithAdsOff) {
    StartCore();
    std::vector<MyAdsFunctions::RewardOutcome> a, b;
    calls->ShowRewardedAdFor(*calls, [&](auto o) { a.push_back(o); });
    calls->ShowRewardedAdFor(*calls, [&](auto o) { b.push_back(o); });
    // Checked before any time passes: the second caller is refused at once while the first offer
    // is still running.
    EXPECT_EQ(b, std::vector<MyAdsFunctions::RewardOutcome>{MyAdsFunctions::RewardOutcome::NoAd});
    world.RunSeconds(1.5);
    // Comparing the whole vector shows that the first caller got one outcome only, and that the
    // refused second call did not disturb it.
    EXPECT_EQ(a, std::vector<MyAdsFunctions::RewardOutcome>{MyAdsFunctions::RewardOutcome::Given});

    Prefs::setInt("ADS_KEY", 0);
    std::vector<MyAdsFunctions::RewardOutcome> c;
    calls->ShowRewardedAdFor(*calls, [&](auto o) { c.push_back(o); });
    // Refused within the call, with no time run.
    EXPECT_EQ(c, std::vector<MyAdsFunctions::RewardOutcome>{MyAdsFunctions::RewardOutcome::NoAd});
}

// ---------------------------------------------------------------- rating prompts

struct RatingTest : AdsFixture {
    // Null until OpenDialog runs, and not to be used once the dialog has closed and its object is
    // gone.
    NativeAndroidRateDialogListener* dialog = nullptr;
    // The order matters: the core must be up and the prefabs registered before FindPrefab can
    // supply the dialog, and a frame then lets it start before a test clicks.
    void OpenDialog() {
        StartCore();
        RegisterAdsPrefabs(world.engine());
        GameObject& go = Instantiate(world.engine().FindPrefab(PluginCallbacksTest::kLandscapeDialog));
        dialog = go.GetComponent<NativeAndroidRateDialogListener>();
        world.RunFrames(1);
    }
    // Star objects are named by their index from 0, so ClickStar(4) presses the fifth star.
    void ClickStar(int i) { world.Click(std::to_string(i)); }
    // Counts stars by comparing sprite pointers with activeStar; each match adds 1.
    int LitStars() const {
        int n = 0;
        for (auto& s : dialog->stars) n += s->sprite == dialog->activeStar;
        return n;
    }
};

TEST_F(RatingTest, LowRatingClosesWithoutMarkingTheAppRated) {
    OpenDialog();
    // Opening the dialog stops game time, and both ways of closing it below must bring the scale
    // back to 1.
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_FALSE(dialog->rateButton->interactable);
    EXPECT_EQ(dialog->title->text, "Enjoying Towline");
    ClickStar(0);
    EXPECT_EQ(LitStars(), 1);
    EXPECT_TRUE(dialog->rateButton->interactable);
    EXPECT_FALSE(dialog->finalPanel->activeSelf());
    world.Click("rateInStoreClicked");
    world.RunFrames(1);
    EXPECT_EQ(world.engine().FindByName(std::string(PluginCallbacksTest::kLandscapeDialog) + "(Clone)"),
              nullptr);
    // One star closes the dialog but leaves the app unrated, so the rate menu may come up again.
    EXPECT_TRUE(AdConstants::shouldDisplayRateMenu());
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(RatingTest, HighRatingMarksTheAppRatedAndRunsTheReview) {
    OpenDialog();
    ClickStar(4);
    EXPECT_EQ(LitStars(), 5);
    EXPECT_TRUE(dialog->finalPanel->activeSelf());
    ClickStar(1);  // a lower choice keeps the panel
    EXPECT_TRUE(dialog->finalPanel->activeSelf());
    // The last choice is what counts at the button: index 3 lights four stars and still marks the
    // app as rated.
    ClickStar(3);
    // Sets iapInstance, which the review count below is read from, so it has to come before the
    // click.
    facade->StartAdController();
    world.Click("rateInStoreClicked");
    EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
    EXPECT_TRUE(AdConstants::IsAdWasShowing());
    // The review does not finish inside the click, so a short run comes before the count is read.
    world.RunSeconds(0.2);
    EXPECT_EQ(facade->iapInstance->reviewsRun(), 1);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(RatingTest, ThePauseOverlayHoldsThePauseUntilOk) {
    StartCore();
    GameObject& go = world.engine().activeScene().CreateGameObject("overlay");
    auto& overlay = go.AddComponent<IOSRateMenuSupportManager>();
    GameObject& loading = world.engine().activeScene().CreateGameObject("txt_Loading");
    GameObject& ok = world.engine().activeScene().CreateGameObject("txt_Ok");
    // The labels are wired by hand before the first frame, so the overlay has them when it starts.
    overlay.txt_Loading = &loading.AddComponent<Text>();
    overlay.txt_Ok = &ok.AddComponent<Text>();
    world.RunFrames(2);
    EXPECT_TRUE(loading.activeSelf());
    EXPECT_FALSE(ok.activeSelf());
    Time::setTimeScale(1);  // someone else resumes play
    world.RunSeconds(0.9);
    // The overlay has put the scale back to 0, overriding the 1 set above; only its OK button ends
    // the pause.
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_FALSE(loading.activeSelf());
    EXPECT_TRUE(ok.activeSelf());
    overlay.okButtonCLicked();
    world.RunFrames(1);
    EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace

// ---------------------------------------------------------------- debug panel

namespace {

struct TestingAdsTest : AdsFixture {};

TEST_F(TestingAdsTest, ButtonsCallTheFacadeAndTheTextMirrorsTheLatestLine) {
    StartCore();
    TestingAds& panel = InstallTestingAdsPanel(world.engine().activeScene());
    Log::info("first line");
    Log::info("second line");
    // The panel keeps only the newest line under its separator, so the first line must be gone.
    EXPECT_EQ(panel.debugText->text, "\n======================================\nsecond line");

    OutcomeCounter counter;
    // With fill at 0 on every rewarded tier no new ad can load, so the first click uses up the
    // only one and the second finds none.
    for (const auto& u : units.rewardedTiers) SetFill(u, 0);  // the ad already loaded is the last
    world.Click("TestingAds:ShowRewardedAd");
    world.RunSeconds(1.5);
    EXPECT_EQ(counter.given, 1);
    EXPECT_TRUE(world.log().Contains("-------- Rewarded Ad Show Call Test Canvas --------"));
    world.Click("TestingAds:ShowRewardedAd");
    // No time is run after the click: the missing ad is reported at once.
    EXPECT_EQ(counter.noAd, 1);
}

TEST_F(TestingAdsTest, F9TogglesThePanel) {
    world.engine().AddSceneToBuild("Startup2", [](Scene& s) { InstallAdsObject(s); });
    world.engine().AddSceneToBuild("After2", [](Scene& s) { s.CreateGameObject("Marker"); });
    world.LoadScene("Startup2");
    world.RunFrames(1);
    EXPECT_EQ(FindObjectOfType<TestingAds>(), nullptr);
    world.engine().input().SetKey("f9", true);
    world.RunFrames(1);
    // The release gets a frame of its own, so that setting the key again counts as a new press and
    // closes the panel.
    world.engine().input().SetKey("f9", false);
    world.RunFrames(1);
    EXPECT_NE(FindObjectOfType<TestingAds>(), nullptr);
    world.engine().input().SetKey("f9", true);
    world.RunFrames(1);
    EXPECT_EQ(FindObjectOfType<TestingAds>(), nullptr);
}

}  // namespace
