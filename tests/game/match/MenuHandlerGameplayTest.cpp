// The in-match menus: pause and resume, sound, restart, next, main menu with the tow-hook flags,
// the HUD loop and the continue offer.
#include "engine/audio/AudioListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiTree.h"
#include "engine/vehicle/HelicopterController.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdController.h"
#include "game/ads/FullScreenSlot.h"
#include "game/ads/MyAdsFunctions.h"
#include "game/levels/HookStart.h"
#include "game/match/KDX_WatchVideoToContinue.h"
#include "game/match/MatchAds.h"
#include "game/shell/KDX_PlayerVehicles.h"
#include "game/shell/KDX_Properties.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;

namespace {

// Drives the match screens through their buttons, found by object name, or by calling the handlers
// directly, and reads the outcome back from shared state: the time scale, the audio listener,
// stored preferences, the static hook flags and the world's log. Apart from the hook-scene test,
// each match begins with Play, which loads a scene. A click changes flags and panels at once, but
// a scene change is checked after at least one further frame. The flags and settings are not held
// by the scene, so tests set the values they depend on.
TEST_F(MatchTest, PauseFreezesAtExactlyZeroAndResumesAtTheSharedSpeed) {
    Play();
    world.Click("OptionsMenu");
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_TRUE(menu().optionsMenuOn);
    EXPECT_TRUE(menu().optionsMenu->activeSelf());
    EXPECT_TRUE(eng::AudioListener::pause());
    EXPECT_TRUE(world.log().Contains("Pause"));
    // Frozen: no game time passes and the rules do not run.
    double t = eng::Time::time();
    world.RunSeconds(1);
    EXPECT_EQ(eng::Time::time(), t);

    world.Click("OptionsMenu");
    // The first check ties the resumed speed to the shared properties; the literal below pins its
    // value, so a changed setting cannot pass unnoticed.
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), KDX_Properties::Instance()->timeScale);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.2f);
    EXPECT_FALSE(menu().optionsMenuOn);
    EXPECT_FALSE(menu().optionsMenu->activeSelf());
    EXPECT_FALSE(eng::AudioListener::pause());
}

TEST_F(MatchTest, SoundButtonFlipsTheStoredVolumeAndIcon) {
    // The stored value runs opposite to the loudness: 0 is heard and 1 is muted. Starting from 1,
    // the first click stores 0 and sets the listener to 1.0; the second stores 1 and sets it to
    // 0.0.
    eng::Prefs::setInt(keys::kPlayerVolume, 1);
    Play();
    world.Click("OptionsMenu");
    world.Click("EnableSound");
    EXPECT_EQ(Pref(keys::kPlayerVolume), 0);
    EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
    EXPECT_EQ(menu().soundSprite->sprite, menu().soundsONSprite);
    EXPECT_TRUE(menu().soundsOn);
    world.Click("EnableSound");
    EXPECT_EQ(Pref(keys::kPlayerVolume), 1);
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
    EXPECT_EQ(menu().soundSprite->sprite, menu().soundsOFFSprite);
    EXPECT_FALSE(menu().soundsOn);
}

TEST_F(MatchTest, HudShowsEnergyAndPoints) {
    Play();
    player().totalEnergy = 50;
    player().totalCoins = 420;
    // The label and bar are refreshed by a loop, not by the assignments above, so it needs time to
    // come round. The bar is a fraction of 100 energy: 50 gives 0.5.
    world.RunSeconds(0.1);
    EXPECT_FLOAT_EQ(menu().totalEnergyBar->value(), 0.5f);
    EXPECT_EQ(menu().totalPointsLabel->text, "420");
    // The loop runs in game time: paused, the display holds.
    menu().OptionsMenu();
    player().totalCoins = 999;
    // Twice the wait that was enough above, so an unchanged label means the loop stood still.
    world.RunSeconds(0.2);
    EXPECT_EQ(menu().totalPointsLabel->text, "420");
}

TEST_F(MatchTest, RestartReleasesATowAndReloadsTheSameScene) {
    Play("NightGamePlay");
    // This pair is how a tow in progress looks: hookTrue set, hookfalse clear. Restart has to swap
    // both.
    HookStart::hookTrue() = true;
    HookStart::hookfalse() = false;
    world.Click("OptionsMenu");
    world.Click("RestartScene");
    world.RunFrames(1);
    EXPECT_TRUE(world.log().Contains("Restart"));
    EXPECT_FALSE(HookStart::hookTrue());
    EXPECT_TRUE(HookStart::hookfalse());
    EXPECT_EQ(world.sceneName(), "NightGamePlay");
    // One load comes from Play and the second from the restart. Using a scene other than the
    // default shows that restart reloads the current one.
    EXPECT_EQ(world.log().Count("scene loaded: NightGamePlay"), 2);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.2f);  // the new match sets the speed again
}

TEST_F(MatchTest, RestartWithoutATowLeavesTheFlags) {
    Play();
    // Drops what the start of the match logged, so the check for "Restart" below sees this restart
    // alone.
    world.log().Clear();
    world.Click("OptionsMenu");
    world.Click("RestartScene");
    world.RunFrames(1);
    // That line is logged when a tow is released, so its absence shows the branch was not taken.
    // Both flags stay false, whereas the main menu button would set hookfalse from the same state.
    EXPECT_FALSE(world.log().Contains("Restart"));
    EXPECT_FALSE(HookStart::hookTrue());
    EXPECT_FALSE(HookStart::hookfalse());
}

TEST_F(MatchTest, NextAdvancesTheLevelAndReloads) {
    eng::Prefs::setInt(keys::kLevelIndex, 3);
    Play();
    handler().GameWinDialouge();
    world.Click("NextClick");
    world.RunFrames(2);
    EXPECT_EQ(Pref(keys::kLevelIndex), 4);
    EXPECT_EQ(world.sceneName(), "gameplay");
    // The reloaded match has taken up the stored index, 4, and not the 3 it was first started
    // with.
    EXPECT_EQ(handler().position, 4);
}

TEST_F(MatchTest, MainMenuReleasesATowOnlyWhenNotYetReleased) {
    // The outcome hangs on hookfalse alone. While it is false, the click ends with hookTrue false
    // and hookfalse true, tow or no tow; once it is true, both flags are left as they were, so
    // true and true stays so.
    struct Case {
        bool hookTrue, hookfalse, afterTrue, afterFalse;
    } cases[] = {{true, false, false, true},
                 {false, false, false, true},
                 {true, true, true, true},
                 {false, true, false, true}};
    for (const Case& c : cases) {
        Play();
        // Set after Play, so that nothing run by the scene start can change the case's flags
        // before the click.
        HookStart::hookTrue() = c.hookTrue;
        HookStart::hookfalse() = c.hookfalse;
        handler().GameOver(KDX_GameplayHandler::GameOverState::GameOver);
        world.Click("MainMenu");
        EXPECT_EQ(HookStart::hookTrue(), c.afterTrue);
        EXPECT_EQ(HookStart::hookfalse(), c.afterFalse);
        world.RunFrames(1);
        EXPECT_EQ(world.sceneName(), "Startup");
    }
}

TEST_F(MatchTest, HookStartClearsTheReleaseWhenANewSceneEnablesIt) {
    // Both start true to tell the two effects apart: enabling the component clears hookfalse and
    // leaves hookTrue alone.
    HookStart::hookTrue() = true;
    HookStart::hookfalse() = true;
    world.engine().AddSceneToBuild(
        "hook", [](eng::Scene& s) { s.CreateGameObject("hook").AddComponent<HookStart>(); });
    world.LoadScene("hook");
    EXPECT_TRUE(HookStart::hookTrue());
    EXPECT_FALSE(HookStart::hookfalse());
}

TEST_F(MatchTest, ContinueOfferRemovesItselfWhenContinueVideosAreOff) {
    Play();
    handler().GameOver(KDX_GameplayHandler::GameOverState::GameOver);
    // With the default setting the offer does appear, so its absence in the second match comes
    // from the setting.
    EXPECT_TRUE(Active("ContinueToGame"));

    KDX_Properties::Instance()->useVideoAdsForContinueTheGame = false;
    Play();
    handler().GameOver(KDX_GameplayHandler::GameOverState::GameOver);
    // The offer takes itself down after the panel goes up, so it gets a frame to do so.
    world.RunFrames(1);
    EXPECT_FALSE(Active("KDX_WatchVideoToContinue"));
    EXPECT_FALSE(Active("ContinueToGame"));
    // The rest of the panel is still up, so the offer is not missing merely because the whole
    // panel is.
    EXPECT_TRUE(Active("RestartScene"));
}

}  // namespace

namespace {

// With the ads object alive, the pause and main-menu buttons also make the game-facing calls.
TEST_F(MatchTest, WithTheAdsFacadePauseAndMainMenuAlsoCallTheAds) {
    Play();
    ASSERT_FALSE(match::ads::AdsFacadeExists());
    eng::GameObject& ads = eng::GameObject::Create("AdsManager");
    auto& facade = ads.AddComponent<AdController>();
    // The test builds the ads object itself, so it also has to make this link by hand.
    facade.myAdsFunctions = &ads.AddComponent<MyAdsFunctions>();
    ASSERT_TRUE(match::ads::AdsFacadeExists());
    // Cleared before each click, so a true value afterwards can only have been set by that click.
    AdConstants::resumeFromAds() = false;
    world.Click("OptionsMenu");
    EXPECT_TRUE(AdConstants::resumeFromAds());
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    AdConstants::resumeFromAds() = false;
    world.Click("MainMenu");
    EXPECT_TRUE(AdConstants::resumeFromAds());
    world.RunFrames(1);
    EXPECT_EQ(world.sceneName(), "Startup");
}

// App-open ads are held back while the pause, game-over or win panel is up, and no longer after.
TEST_F(MatchTest, PanelsHoldAppOpenAdsBackWhileUp) {
    Play();
    world.RunFrames(1);
    EXPECT_FALSE(FullScreenSlot::AppOpenHeldBack());
    world.Click("OptionsMenu");
    EXPECT_TRUE(FullScreenSlot::AppOpenHeldBack());  // at once, before the next frame
    world.Click("OptionsMenu");
    EXPECT_FALSE(FullScreenSlot::AppOpenHeldBack());

    handler().GameOver(KDX_GameplayHandler::GameOverState::GameOver);
    world.RunFrames(1);
    ASSERT_TRUE(Active("gameoverCanvas"));
    EXPECT_TRUE(FullScreenSlot::AppOpenHeldBack());
    // The panel is not closed first: the scene is reloaded while it is up, so this also covers a
    // hold that would outlive its scene.
    world.Click("RestartScene");
    world.RunFrames(2);
    EXPECT_FALSE(FullScreenSlot::AppOpenHeldBack());  // the new run's HUD holds nothing
}

}  // namespace

namespace {

TEST_F(MatchTest, HelicopterPilotsGetTheTiltHintAndNoPlatform) {
    // The ordinary gameplay scene plus an object named platform02, which must exist before its
    // removal can be observed.
    world.engine().AddSceneToBuild("heli", [](eng::Scene& s) {
        content::BuildGameplayScene(s);
        s.CreateGameObject("platform02");
    });
    Play("heli");
    EXPECT_FALSE(menu().tiltInfo->activeSelf());  // a car
    EXPECT_TRUE(Active("platform02"));

    // The same test vehicle with one component added, so the HelicopterController is what makes
    // the difference.
    world.engine().RegisterPrefab(eng::MakePrefab("Chopper", [](eng::GameObject& root) {
        BuildTestVehicle(root);
        root.AddComponent<eng::HelicopterController>();
    }));
    KDX_PlayerVehicles::Instance()->vehicles[0].vehicle = world.engine().FindPrefab("Chopper");
    // Loading the scene again builds a fresh platform02, so its absence below is the work of this
    // second start.
    Play("heli");
    EXPECT_TRUE(menu().tiltInfo->activeSelf());
    EXPECT_FALSE(Active("platform02"));
}

}  // namespace

namespace {

// In the window the pointer must reach the controls of each screen, under any dimming.
TEST_F(MatchTest, PointerReachesTheButtonsOfEachScreen) {
    Play();
    // Casts at the centre of the button through the whole interface, collected anew because the
    // open panels change between calls. An overlay that takes the pointer gives a different
    // control, or none, and the check fails; so does a button that is hit but cannot be pressed.
    auto reachable = [&](eng::GameObject& button) {
        std::vector<eng::UiElement> ui;
        eng::CollectUi(world.engine(), ui);
        glm::vec2 centre = button.GetComponent<eng::RectTransform>()->screenRect().center();
        eng::UiHit hit = eng::UiEventSystem::Raycast(ui, centre);
        return hit.control == button.GetComponent<eng::Button>() && hit.controlInteractable;
    };
    // Several panels carry buttons with the same name, such as RestartScene and MainMenu, so a
    // lookup by name returns a list, limited to what lies under the given object.
    auto buttonsNamed = [&](const std::string& name, eng::GameObject& under) {
        std::vector<eng::GameObject*> out;
        for (auto* b : under.GetComponentsInChildren<eng::Button>())
            if (b->gameObject().name() == name) out.push_back(&b->gameObject());
        return out;
    };
    eng::GameObject& canvas = eng::Deref(eng::GameObject::Find("Canvas"));
    menu().OptionsMenu();
    for (const char* name : {"OptionsMenu", "EnableSound", "RestartScene", "MainMenu"})
        for (eng::GameObject* b : buttonsNamed(name, canvas))
            EXPECT_TRUE(reachable(*b)) << name << " under " << b->transform().parent()->gameObject().name();
    // Closes the pause menu first, so that its panel does not lie over the game-over buttons.
    menu().OptionsMenu();
    handler().GameOver(KDX_GameplayHandler::GameOverState::GameOver);
    for (const char* name : {"ContinueToGame", "RestartScene", "MainMenu"})
        for (eng::GameObject* b : buttonsNamed(name, *menu().gameoverCanvas))
            EXPECT_TRUE(reachable(*b)) << name;
}

}  // namespace
