// The shipped arena scene: what a match starts with, a fall off the platform that ends it, and a
// win that shows the arena's panel and pays once.
#include "content/scenes/ArenaScenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/services/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiTree.h"
#include "engine/vehicle/CarController.h"
#include "game/match/ArenaOpponent.h"
#include "game/match/KDX_ArenaHandler.h"
#include "game/match/KDX_GameOverPanel.h"
#include "game/match/TruckSounds.h"
#include "game/shell/CoinWallet.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using Arena = KDX_ArenaHandler;

namespace {

// Fixture for the real arena scenes with drivable vehicles. Day and night are registered under
// their own names but come from one builder, so a change to that builder affects both.
struct ArenaSceneTest : MatchTest {
    ArenaSceneTest() {
        UseDrivableVehicles();
        world.engine().AddSceneToBuild(content::kArenaDayScene, content::BuildArenaScene);
        world.engine().AddSceneToBuild(content::kArenaNightScene, content::BuildArenaScene);
    }
    Arena& arena() { return eng::Deref(Arena::Instance()); }
    // Gives an empty string both when the object is missing and when it has no Text, so a
    // comparison with an expected caption fails normally and does not crash.
    std::string TextOf(const std::string& name) {
        eng::GameObject* go = world.engine().FindByName(name);
        auto* t = go ? go->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : "";
    }
};

// Looks at each scene twice, during the intro and one frame after the skip, so that every element
// that changes sides is seen in both states.
TEST_F(ArenaSceneTest, TheIntroShowsTheArenaWithEveryoneWaitingOnTheDeck) {
    for (const char* scene : {content::kArenaDayScene, content::kArenaNightScene}) {
        SCOPED_TRACE(scene);
        Play(scene);
        world.RunFrames(2);
        EXPECT_EQ(handler()._gameType, KDX_GameplayHandler::GameType::arenaMode);
        EXPECT_TRUE(Active("introCamera"));
        EXPECT_FALSE(Active("vehicleCamera"));
        EXPECT_TRUE(Active("skipUIButton"));
        EXPECT_TRUE(Active("countDownText"));
        EXPECT_FALSE(Active("gameplayCanvas"));
        EXPECT_FALSE(vehicle().GetComponent<eng::CarController>()->canControl);
        // One spawned car per template. Because the loop below runs over the spawned cars, an
        // empty list would pass it unnoticed without these two checks.
        ASSERT_EQ(arena().allAiCars.size(), arena().aiCars.size());
        ASSERT_GE(arena().aiCars.size(), 4u);
        for (const auto& car : arena().allAiCars) {
            // The tag has to stay with the player's truck alone, or anything that looks the player
            // up by tag could find an opponent.
            EXPECT_FALSE(car->CompareTag("Player"));
            EXPECT_FALSE(car->GetComponent<eng::CarController>()->canControl);
            EXPECT_GT(car->transform().position().y, content::kArenaDeckHeight) << "on the deck";
        }
        EXPECT_GT(vehicle().transform().position().y, content::kArenaDeckHeight);

        world.Click("skipUIButton");
        world.RunFrames(1);
        EXPECT_TRUE(Active("vehicleCamera"));
        EXPECT_FALSE(Active("countDownText"));
        EXPECT_TRUE(Active("remainingText"));
        EXPECT_FALSE(Active("totalEnergyBar")) << "no battery in the arena";
        // The expected number comes from the templates, so the caption must start at the full
        // count whatever number the scene holds.
        EXPECT_EQ(TextOf("remainingText"), Arena::RemainingCaption(int(arena().aiCars.size())));
        EXPECT_TRUE(vehicle().GetComponent<eng::CarController>()->canControl);
    }
}

TEST_F(ArenaSceneTest, FallingOffThePlatformEndsTheMatch) {
    Play(content::kArenaDayScene);
    world.Click("skipUIButton");
    world.RunFrames(2);
    // Puts the truck 10 m beyond the deck's edge, where nothing of the deck is under it, and
    // leaves the fall to physics.
    vehicle().transform().setPosition({content::kArenaDeckHalfSize + 10, 4, 0});
    // The test stops if the match does not end within 5 s, since the panel checks mean nothing
    // while it is still running.
    ASSERT_TRUE(world.RunUntil([&] { return !handler().gameStarted; }, 5));
    EXPECT_TRUE(Active("gameoverCanvas"));
    EXPECT_EQ(TextOf("reasonText"), "You fell off the platform");
    EXPECT_FALSE(Active("gamewinCanvas"));
}

// Follows a win from the last knockout through the show to the panel and out of the match,
// watching the balance all the way.
TEST_F(ArenaSceneTest, ClearingTheArenaShowsItsWinPanelAndPaysOnce) {
    // A starting balance other than zero shows that the reward is added and does not replace what
    // was there.
    eng::Prefs::setInt(keys::kPlayerCoins, 40);
    Play(content::kArenaDayScene);
    world.Click("skipUIButton");
    world.RunFrames(2);
    // All cars go out within one frame, which must still start one win only and pay one reward.
    for (const auto& car : arena().allAiCars)
        car->GetComponent<ArenaOpponent>()->KnockOut(ArenaOpponent::Out::Wrecked);
    world.RunFrames(1);
    EXPECT_TRUE(arena().gameOver);
    EXPECT_TRUE(Active("introCamera")) << "the win shot";
    // The frozen truck's controls leave the show; the counter and pause stay.
    for (const char* control :
         {"gasbutton", "brakebutton", "leftbutton", "rightbutton", "hornbutton", "CameraView"})
        EXPECT_FALSE(Active(control)) << control;
    EXPECT_TRUE(Active("remainingText"));
    EXPECT_TRUE(Active("OptionsMenu"));
    // Waits for the panel itself and not for a fixed time, with 6 s as the limit.
    ASSERT_TRUE(world.RunUntil([&] { return Active("gamewinCanvas"); }, 6));
    EXPECT_EQ(TextOf("title"), "Arena cleared!");
    EXPECT_FALSE(Active("NextClick"));
    // Restart comes right under the reward, not a button's height or more below it.
    auto rectIn = [&](const char* name) {
        // Searches under the win canvas only, so an object of the same name on another panel
        // cannot be measured by mistake.
        eng::Transform* t = eng::Deref(menu().gamewinCanvas.get()).transform().Find(name);
        return eng::Deref(eng::Deref(t).gameObject().GetComponent<eng::RectTransform>()).screenRect();
    };
    const eng::Rect reward = rectIn("rewardText"), restart = rectIn("RestartScene");
    EXPECT_LT(restart.yMax(), reward.y) << "below it (screen y grows upwards)";
    // Together with the check above, the gap must lie between zero and one button height. If the
    // reward's lower edge is at 300 and the button is 60 high, the button's upper edge has to be
    // above 240 and below 300.
    EXPECT_LT(reward.y - restart.yMax(), restart.height);
    EXPECT_TRUE(Active("vehicleCamera"));
    // Time in which a second payment would show up in the balance.
    world.RunSeconds(3);
    EXPECT_EQ(CoinWallet::Balance(), 40 + Arena::kWinReward);
    // Leaving by the panel's main-menu button pays nothing more (the match earned no points).
    world.Click("MainMenu");
    // Leaving is the other moment at which coins could be paid, so the balance is read again once
    // the click has been dealt with.
    world.RunFrames(3);
    EXPECT_EQ(CoinWallet::Balance(), 40 + Arena::kWinReward);
}

// The arena's HUD has the horn the other modes have: on its own, clear of the pedals, the steering,
// the counter and the pause and camera buttons; a tap on it and the H key both sound the truck's.
TEST_F(ArenaSceneTest, AHornClearOfTheOtherControlsSoundsByTapAndByKey) {
    Play(content::kArenaDayScene);
    world.Click("skipUIButton");
    world.RunFrames(2);
    // Uses EXPECT because a fatal assertion cannot be used in a lambda that returns a value. A
    // missing control is reported and gives an empty rectangle, so the test goes on to the others.
    auto rect = [&](const char* name) {
        eng::GameObject* go = world.engine().FindByName(name);
        EXPECT_TRUE(go && go->activeInHierarchy()) << name;
        return go ? eng::Deref(go->GetComponent<eng::RectTransform>()).screenRect() : eng::Rect{};
    };
    const eng::Rect horn = rect("hornbutton");
    for (const char* other : {"gasbutton", "brakebutton", "leftbutton", "rightbutton", "remainingText",
                              "OptionsMenu", "CameraView"}) {
        const eng::Rect r = rect(other);
        // Two rectangles overlap only if their ranges cross on both axes. The comparisons are
        // strict, so controls that just touch are accepted.
        EXPECT_FALSE(horn.x < r.xMax() && r.x < horn.xMax() && horn.y < r.yMax() && r.y < horn.yMax())
            << other;
    }
    EXPECT_GE(horn.x, 0);
    EXPECT_LE(horn.xMax(), float(eng::Screen::width()));
    EXPECT_GE(horn.y, 0);
    EXPECT_LE(horn.yMax(), float(eng::Screen::height()));

    const eng::AudioClipRef clip = eng::Deref(vehicle().GetComponent<eng::CarController>()).hornClip;
    ASSERT_TRUE(clip);
    auto honking = [&] {
        // The source is looked up on every call under the clip's name. If there is none yet, that
        // counts as silence, so the check also works before the first blast.
        eng::Transform* source = vehicle().transform().Find(clip->name);
        return source && eng::Deref(source->gameObject().GetComponent<eng::AudioSource>()).isPlaying();
    };
    // The horn must be silent first, or the later checks could pass on a sound that was already
    // playing.
    ASSERT_FALSE(honking());
    // A finger's press and release on it, through the pointer.
    std::vector<eng::UiElement> ui;
    // The ray test on the collected elements makes sure that the horn button is what a finger at
    // its centre reaches, with nothing lying over it.
    eng::CollectUi(world.engine(), ui);
    ASSERT_EQ(eng::UiEventSystem::Raycast(ui, horn.center()).control,
              world.engine().FindByName("hornbutton")->GetComponent<eng::Button>());
    eng::UiEventSystem events;
    // Press and release are sent separately with a frame between them, so that the tap is seen as
    // two states of the pointer.
    events.Process(world.engine(), {horn.center(), true});
    world.RunFrames(1);
    events.Process(world.engine(), {horn.center(), false});
    world.RunFrames(1);
    EXPECT_TRUE(honking());

    // The blast from the tap has to end first; otherwise the key could not be shown to sound the
    // horn by itself.
    world.RunSeconds(1);
    ASSERT_FALSE(honking()) << "the horn is a short blast";
    world.engine().input().SetKey("h", true);
    world.RunFrames(1);
    world.engine().input().SetKey("h", false);
    EXPECT_TRUE(honking());
}

// The opponents' engines are heard from where each truck is, in a voice of its own engine and
// under the player's own; the player's truck sounds alike wherever the camera is.
TEST_F(ArenaSceneTest, EveryTruckIsHeardAndTheOpponentsFromWhereTheyAre) {
    Play(content::kArenaDayScene);
    world.Click("skipUIButton");
    world.RunSeconds(1);
    // Returns null both for a truck without TruckSounds and for one whose engine source is not
    // set, so the callers check the pointer before they read from it.
    auto engineOf = [](const eng::GameObject& truck) -> const eng::AudioSource* {
        const TruckSounds* sounds = truck.GetComponent<TruckSounds>();
        return sounds ? sounds->engineSource.get() : nullptr;
    };
    const eng::AudioSource* own = engineOf(vehicle());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isPlaying());
    // A blend of 0 plays the sound flat, without regard to distance or direction, while the 1
    // expected of the opponents below places it fully in the world.
    EXPECT_EQ(own->spatialBlend, 0);
    // The starting values lie outside any plausible pitch, so the first car replaces both.
    float deepest = 1e9f, highest = 0;
    for (const auto& car : arena().allAiCars) {
        SCOPED_TRACE(car->name());
        const eng::AudioSource* engine = engineOf(*car);
        ASSERT_NE(engine, nullptr) << "an opponent without an engine sound";
        EXPECT_TRUE(engine->isPlaying());
        EXPECT_EQ(engine->spatialBlend, 1);
        EXPECT_LE(engine->volume, TruckSounds::kOtherTruckLoudness) << "five at full loudness swamp the mix";
        ASSERT_TRUE(engine->clip);
        deepest = std::min(deepest, engine->clip->pitchHz);
        highest = std::max(highest, engine->clip->pitchHz);
    }
    // Compares the extremes over all opponents: at least two of them must differ by more than 10
    // Hz, so one shared clip would fail.
    EXPECT_GT(highest, deepest + 10) << "the heavy trucks sound deeper than the jeeps";
}

}  // namespace
