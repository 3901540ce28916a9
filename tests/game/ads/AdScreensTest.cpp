// The on-screen side of the ads: the full-screen ad screen, the consent dialog and the banner
// layer, driven headless by installing them the way a windowed run does.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/sdk/ads/Consent.h"
#include "engine/ui/Text.h"
#include "game/ads/AdScreens.h"
#include "game/ads/AdScreensBanners.h"
#include "game/ads/AdScreensConsent.h"
#include "tests/game/ads/AdsFixture.h"

using namespace ads_test;
using Outcome = MyAdsFunctions::RewardOutcome;

namespace {

// Installs the ad views into a headless world and plays the player's part by clicking their
// buttons. The network holds the state of ads, banners and the consent form, and the views mirror
// it, so tests trigger a call, wait for the view to follow and then compare both sides. Screens
// must be installed before an ad is shown, or there is no view to drive it. The consent tests use
// their own fixture because they need a different network configuration and go through start-up
// scenes.
struct AdScreensTest : AdsFixture {
    AdScreenView* view = nullptr;
    void StartWithScreens() {
        StartCore();
        InstallAdScreens(world.engine().activeScene());
        view = eng::FindObjectOfType<AdScreenView>(true);
        ASSERT_NE(view, nullptr);
    }
    // The button is looked up by name; it can be found only once the ad may be closed.
    bool CloseVisible() { return world.engine().FindByName("AdClose") != nullptr; }
};

TEST_F(AdScreensTest, RewardedAdCountsDownThenEarnsBeforeTheCloseButtonAppears) {
    StartWithScreens();
    std::vector<Outcome> outcomes;
    calls->ShowRewardedAdFor(*calls, [&](Outcome o) { outcomes.push_back(o); });
    ASSERT_TRUE(world.RunUntil([&] { return view->showing(); }, 2));
    // Kept in a local so that its reward and closed state can still be read after the ad has left
    // the screen.
    auto screen = net.currentScreen();
    ASSERT_TRUE(screen && screen->rewarded());
    EXPECT_TRUE(world.engine().paused());

    // Past the headless viewer's close-early time and most of the countdown: the screen holds.
    world.RunSeconds(screen->length() * 0.8);
    EXPECT_FALSE(CloseVisible());
    EXPECT_FALSE(screen->rewardEarned());
    EXPECT_FALSE(screen->closed());
    EXPECT_NE(view->countdown->text.find("1 s"), std::string::npos) << view->countdown->text;

    ASSERT_TRUE(world.RunUntil([&] { return CloseVisible(); }, 2));
    // Earning comes with the end of the countdown, before any click; the caller hears of it only
    // after the close.
    EXPECT_TRUE(screen->rewardEarned());
    EXPECT_TRUE(outcomes.empty());  // the reward is settled when the ad closes
    world.Click("AdClose");
    world.RunSeconds(0.3);
    EXPECT_TRUE(screen->closed());
    EXPECT_FALSE(view->showing());
    EXPECT_FALSE(view->panel->activeSelf());
    EXPECT_FALSE(world.engine().paused());
    // One entry only, so closing must not settle the reward twice.
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::Given});
}

TEST_F(AdScreensTest, InterstitialClosesWithoutAReward) {
    StartWithScreens();
    calls->ShowInterstitialAd();
    ASSERT_TRUE(world.RunUntil([&] { return view->showing(); }, 2));
    auto screen = net.currentScreen();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->rewarded());
    EXPECT_FALSE(CloseVisible());
    ASSERT_TRUE(world.RunUntil([&] { return CloseVisible(); }, 3));
    world.Click("AdClose");
    world.RunFrames(2);
    EXPECT_TRUE(screen->closed());
    EXPECT_FALSE(screen->rewardEarned());
    EXPECT_FALSE(view->showing());
}

TEST_F(AdScreensTest, InstallingTwiceKeepsOneOfEach) {
    StartWithScreens();
    InstallAdScreens(world.engine().activeScene());
    // Installs again after a scene change as well, so that neither a repeat in the same scene nor
    // one in a new scene leaves a second copy.
    world.LoadScene("Elsewhere");
    InstallAdScreens(world.engine().activeScene());
    world.RunFrames(1);
    EXPECT_EQ(world.engine().FindObjectsOfType<AdScreenView>(true).size(), 1u);
    EXPECT_EQ(world.engine().FindObjectsOfType<ConsentDialogView>(true).size(), 1u);
    EXPECT_EQ(world.engine().FindObjectsOfType<BannerLayer>(true).size(), 1u);
}

TEST_F(AdScreensTest, BannersAreDrawnWhileVisibleAndFollowTheNetwork) {
    StartWithScreens();
    auto* layer = eng::FindObjectOfType<BannerLayer>(true);
    ASSERT_NE(layer, nullptr);
    world.RunFrames(2);
    EXPECT_EQ(layer->drawn(), 0);
    facade->ShowBannerAd(AdController::BannerAdTypes::BANNER, false);
    ASSERT_TRUE(world.RunUntil([&] { return !net.VisibleBanners().empty(); }, 2));
    // The layer follows the network on its own update, so it gets a frame after the change before
    // its count is read.
    world.RunFrames(1);
    EXPECT_EQ(layer->drawn(), static_cast<int>(net.VisibleBanners().size()));
    eng::GameObject* slot = world.engine().FindByName("Banner0");
    ASSERT_NE(slot, nullptr);
    auto* label = world.engine().FindByName("Banner0:label")->GetComponent<eng::Text>();
    // Slot 0 must show the first visible banner, which is recognised by its unit id in the label.
    EXPECT_NE(label->text.find(net.VisibleBanners()[0]->unit()), std::string::npos) << label->text;

    facade->HideBannerAd(AdController::BannerAdTypes::BANNER);
    ASSERT_TRUE(world.RunUntil([&] { return net.VisibleBanners().empty(); }, 2));
    world.RunFrames(1);
    EXPECT_EQ(layer->drawn(), 0);
    // The slot must no longer be found by name, not merely be left out of the count.
    EXPECT_EQ(world.engine().FindByName("Banner0"), nullptr);
}

// ---------------------------------------------------------------- consent dialog

struct ConsentDialogTest : ::testing::Test {
    testing_support::TestWorld world;
    int startup = -1;
    void Install() {
        eng::ads::AdNetworkConfig config = QuickNetwork();
        // Set before Install takes the config; the regulated geography is what brings the form up
        // at start.
        config.consent.geography = eng::ads::ConsentGeography::Regulated;
        eng::ads::AdNetwork::Install(world.engine(), config);
        // Read before the scenes are added, so it becomes the index of AdsStartup: with 3 scenes
        // already in the build, that is 3. AfterStartup follows directly as the next scene.
        startup = world.engine().sceneCountInBuild();
        world.engine().AddSceneToBuild("AdsStartup", [](eng::Scene& s) {
            InstallAdsObject(s);
            InstallAdScreens(s);
        });
        world.engine().AddSceneToBuild("AfterStartup", [](eng::Scene& s) { s.CreateGameObject("Marker"); });
    }
};

TEST_F(ConsentDialogTest, TheButtonsAnswerTheFormAndTheStartUpMovesOn) {
    for (const char* button : {"Consent", "DoNotConsent"}) {
        world.Restart();
        // The first pass leaves an answer on disk; without removing it the second pass would start
        // with a stored choice.
        std::filesystem::remove(world.dataDir() / eng::ads::ConsentInformation::kFileName);
        Install();
        world.LoadScene(startup);
        // Waits for both sides, the dialog being up and the form being reported on screen, since a
        // click needs both.
        ASSERT_TRUE(world.RunUntil([] {
            auto* d = eng::FindObjectOfType<ConsentDialogView>(true);
            return d && d->showing() && eng::ads::ConsentInformation::formOnScreen();
        }, 3)) << button;
        world.RunSeconds(2);  // the dialog waits for the player
        EXPECT_EQ(world.sceneName(), "AdsStartup") << button;
        // Empty means unanswered, which is different from a stored false.
        EXPECT_FALSE(eng::ads::ConsentInformation::userConsented().has_value());
        world.Click(button);
        ASSERT_TRUE(world.WaitForScene("AfterStartup", 5)) << button;
        // DoNotConsent must store false rather than leave the value empty. The std::string makes
        // the comparison go by text, not by pointer.
        EXPECT_EQ(eng::ads::ConsentInformation::userConsented(), std::optional<bool>(button == std::string("Consent")));
        EXPECT_EQ(world.engine().FindByName("ConsentDialog"), nullptr) << button;
        eng::Prefs::setInt("GoogleAppTracking", 0);  // so the next start asks again
        eng::Prefs::save();
    }
}

}  // namespace
