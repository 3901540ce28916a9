// The panels that tell a career player what to do and how it went: the level's opening card,
// the win panel's time, stars, coins and best time, and the game-over panel's reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "game/levels/GamePlayHandler.h"
#include "game/levels/LevelFail.h"
#include "game/levels/LevelScore.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

namespace {

// Plays career levels and a free-roam match in a test world, then checks what the player would see
// by looking up screen objects by name. Play puts the mode and level in the prefs and loads the
// gameplay scene; a test ends the run through WinAfter, Guard or the handler's GameOver, lets two
// frames pass and reads the texts and stars. The prefs outlast a scene load, so a best time won in
// one Play is there in the next. The star rule itself is tested on its own, without a world.
struct LevelPanelsTest : ::testing::Test {
    testing_support::TestWorld world;

    // Mode 1 gives the career levels, where the free-roam test below sets 0. The prefs go in
    // before the load, since the scene name alone carries neither mode nor level. The half second
    // run here is part of the level's time, and WinAfter counts on it.
    void Play(int level) {
        eng::Prefs::setInt(keys::kModeSelection, 1);
        eng::Prefs::setInt(keys::kLevelIndex, level);
        world.LoadScene("gameplay");
        world.RunSeconds(0.5);
    }
    // A missing object, or one without a Text, gives a placeholder with its name, so a failed
    // comparison says which label was absent instead of stopping on a null pointer.
    std::string TextOf(const char* name) {
        eng::GameObject* go = world.engine().FindByName(name);
        eng::Text* t = go ? go->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : "<" + std::string(name) + " not showing>";
    }
    GamePlayHandler& Level() { return eng::Deref(eng::FindObjectOfType<GamePlayHandler>()); }
    int LitStars() {
        int lit = 0;
        for (int i = 0; i < LevelScore::kMaxStars; ++i) {
            eng::GameObject* go = world.engine().FindByName("star:" + std::to_string(i));
            // The comparison binds tighter than &&, so each star adds 1 or 0, and a star that
            // isn't found counts as unlit.
            lit += go && go->GetComponent<eng::Image>()->color.x > 0.9f;  // gold, not grey
        }
        return lit;
    }
    // The truck's cab guard meets something of that tag.
    void Guard(const char* tag) {
        // The trigger handler is called directly, one frame after both objects are made, so no
        // body has to be moved into another. The tag on the box is what differs between the cases.
        auto& guard = eng::GameObject::Create("guard");
        auto& fail = guard.AddComponent<LevelFail>();
        auto& thing = eng::GameObject::Create("thing");
        thing.setTag(tag);
        auto& box = thing.AddComponent<eng::BoxCollider>();
        world.RunFrames(1);
        fail.OnTriggerEnter(box);
    }
    // Walks the engine's objects and keeps the first with this name; later ones of the same name
    // are passed over. Null when there is none.
    eng::GameObject* FindAny(const std::string& name) {
        eng::GameObject* found = nullptr;
        world.engine().ForEachObject([&](eng::GameObject& o) {
            if (!found && o.name() == name) found = &o;
        });
        return found;
    }
    // Wins the level after `seconds` of game time from its start.
    void WinAfter(double seconds) {
        // Play's half second is taken off after the conversion, as it is frame time too: for 33 s
        // of match time, 33 / 1.2 = 27.5 s of frames, of which 27 are still to run. The argument
        // has to be above 0.6 for anything to be left.
        world.RunSeconds(seconds / 1.2 - 0.5);  // the match runs at 1.2 x the frame clock
        Level().LevelWin();
        world.RunFrames(2);
    }
};

TEST_F(LevelPanelsTest, TheLevelOpensWithItsCardWhichGoesOnceTheEngineRuns) {
    Play(0);
    EXPECT_EQ(TextOf("levelTitle"), "Level 1: First start");
    EXPECT_NE(TextOf("levelAbout").find("Start the engine"), std::string::npos);
    EXPECT_EQ(TextOf("levelPar"), "Par 0:25");
    // It leaves the gauges readable while it shows.
    const auto screenRect = [&](const char* name) {
        return eng::Deref(world.engine().FindByName(name)).GetComponent<eng::RectTransform>()->screenRect();
    };
    const eng::Rect card = screenRect("levelCard");
    for (const char* gauge : {"EngineHeat", "heatCaption", "energyCaption", "speedometer", "runCoins"}) {
        const eng::Rect g = screenRect(gauge);
        // Two rectangles overlap only when each starts before the other ends on both axes; edges
        // that just touch count as clear.
        EXPECT_FALSE(card.x < g.xMax() && g.x < card.xMax() && card.y < g.yMax() && g.y < card.yMax())
            << "the card covers " << gauge;
    }
    // What comes up while it shows is drawn over it: the horn once the engine runs, and the goal
    // marker with its distance.
    world.Click("startenginebutton");
    world.RunSeconds(0.5);
    std::vector<eng::UiElement> ui;
    eng::CollectUi(world.engine(), ui);
    // The position in the collected list stands for the drawing order, a later element lying over
    // an earlier one. A name not in the list fails the check here and yields the list's size.
    const auto drawnAt = [&](const char* name) {
        const auto it = std::find_if(ui.begin(), ui.end(), [&](const eng::UiElement& e) { return e.object->name() == name; });
        EXPECT_NE(it, ui.end()) << name << " not drawn";
        return it - ui.begin();
    };
    for (const char* above : {"Horn", "goalMarker", "distanceText"})
        EXPECT_GT(drawnAt(above), drawnAt("levelCard")) << above << " lies under the card";
    // With the half second above, this makes three seconds since the engine button was clicked.
    world.RunSeconds(2.5);
    EXPECT_EQ(world.engine().FindByName("levelCard"), nullptr);
}

TEST_F(LevelPanelsTest, OffroadTheRunsCoinsShowInPlaceOfThePointsCounter) {
    Play(0);
    world.Click("startenginebutton");
    world.RunSeconds(0.5);
    EXPECT_EQ(world.engine().FindByName("totalPointsLabel"), nullptr) << "a counter stuck at 0";
    EXPECT_EQ(TextOf("runCoins"), "Coins +0");
}

// Free roam shows the coin balance beside the camera button: behind a coin, and clear of the
// button, not as a bare number pressed against it.
TEST_F(LevelPanelsTest, FreeRoamShowsTheBalanceAsCoinsClearOfTheCameraButton) {
    eng::Prefs::setInt(keys::kPlayerCoins, 40);
    eng::Prefs::setInt(keys::kModeSelection, 0);
    world.LoadScene("gameplay");
    world.RunSeconds(0.5);
    EXPECT_EQ(TextOf("coins"), "40");
    const auto screenRect = [&](const char* name) {
        eng::GameObject* go = world.engine().FindByName(name);
        EXPECT_TRUE(go) << name << " not showing";
        return go ? go->GetComponent<eng::RectTransform>()->screenRect() : eng::Rect{};
    };
    const eng::Rect panel = screenRect("Coin_panel"), view = screenRect("CameraView");
    // The panel has to end at or before the button's left edge, so this also fixes which of the
    // two stands on the left.
    EXPECT_LE(panel.xMax(), view.x) << "the balance runs into the camera button";
    const eng::Rect coin = screenRect("coinIcon"), number = screenRect("coins");
    EXPECT_LE(coin.xMax(), number.x + 1) << "the coin stands before the number";
}

// Up to par earns three stars, up to one and a half times par two, and a slower win still one:
// with par 25 the second limit is 37.5 s, so 37.5 gives two and 38 gives one. A par of 0 gives
// three stars for the 90 s tried here.
TEST(LevelScoreRule, StarsComeByTimeAgainstPar) {
    struct Case {
        float seconds, par;
        int stars;
    } cases[] = {{20, 25, 3}, {25, 25, 3},  {30, 25, 2}, {37.5f, 25, 2},
                 {38, 25, 1}, {400, 25, 1}, {90, 0, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelScore::StarsFor(c.seconds, c.par), c.stars) << c.seconds << " s against " << c.par;
    EXPECT_EQ(LevelScore::Clock(83.4f), "1:23");
}

// Three wins of the same level, whose order matters: the first has no earlier best to beat, the
// second is slower and must leave the stored time and stars alone, the third beats both. Against
// par 25 the times 33, 50 and 21 fall in the two, one and three star bands.
TEST_F(LevelPanelsTest, TheWinPanelShowsTimeStarsCoinsAndKeepsTheBestTime) {
    const std::string best = keys::IndexedKey(keys::kBestTime, 0);
    const std::string stars = keys::IndexedKey(keys::kLevelStars, 0);
    Play(0);
    WinAfter(33);  // par 25: two stars
    EXPECT_EQ(TextOf("timeText"), "Time 0:33   (par 0:25)");
    EXPECT_EQ(TextOf("coinsText"), "+" + std::to_string(GamePlayHandler::kWinCoins) + " coins");
    EXPECT_EQ(TextOf("bestText"), "New best time!");
    EXPECT_EQ(LitStars(), 2);
    // Match time moves on in whole frames, so the stored time is compared with a tolerance.
    EXPECT_NEAR(eng::Prefs::getFloat(best), 33, 0.1);
    EXPECT_EQ(eng::Prefs::getInt(stars), 2);

    Play(0);
    WinAfter(50);  // slower: one star, and the best stays
    EXPECT_EQ(TextOf("bestText"), "Best 0:33");
    // The panel shows the stars of this run, while the pref checked below holds the most won so
    // far.
    EXPECT_EQ(LitStars(), 1);
    EXPECT_NEAR(eng::Prefs::getFloat(best), 33, 0.1);
    EXPECT_EQ(eng::Prefs::getInt(stars), 2) << "the most stars won are kept";

    Play(0);
    WinAfter(21);
    EXPECT_EQ(TextOf("bestText"), "New best time!");
    EXPECT_EQ(LitStars(), 3);
    EXPECT_EQ(eng::Prefs::getInt(stars), 3);
}

TEST_F(LevelPanelsTest, TheGameOverPanelSaysWhyTheRunEnded) {
    struct Case {
        const char* what;
        // The lambdas capture nothing and get the fixture as an argument, which is how they reach
        // Guard.
        std::function<void(LevelPanelsTest&)> end;
        const char* reason;
    } cases[] = {
        {"cab on the ground", [](LevelPanelsTest& t) { t.Guard("OffRoad"); }, "The truck rolled over"},
        {"cab on a rock", [](LevelPanelsTest& t) { t.Guard("Enviroment"); }, "The cab hit a rock"},
        {"battery",
         [](LevelPanelsTest&) {
             // This ending has no collision behind it, so the state is handed straight to the
             // match handler.
             eng::Deref(KDX_GameplayHandler::Instance())
                 .GameOver(KDX_GameplayHandler::GameOverState::OutOfBattery);
         },
         "The battery ran empty"},
    };
    for (const Case& c : cases) {
        // Each case loads the level afresh, so the game over of the case before doesn't carry into
        // it.
        Play(0);
        c.end(*this);
        world.RunFrames(2);
        EXPECT_NE(world.engine().FindByName("gameoverCanvas"), nullptr) << c.what;
        EXPECT_EQ(TextOf("reasonText"), c.reason) << c.what;
    }
    // Looked up after the loop, so this is the panel left by the last case, the empty battery.
    eng::GameObject* offer = FindAny("ContinueToGame");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(eng::Deref(offer->transform().Find("Caption")).gameObject().GetComponent<eng::Text>()->text,
              "Watch a video to continue");
}

}  // namespace
