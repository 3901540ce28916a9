// Choosing the highway in the play setup: its own day and night scenes in place of the offroad
// choices, and Play starting the highway match.
#include "content/scenes/HighwayScenes.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/menu/MenuFixture.h"

using namespace menu_testing;
using eng::Prefs;

namespace {

struct HighwayMenuTest : MenuWorld {};

TEST_F(HighwayMenuTest, TheHighwayModeOffersItsOwnScenesAndPlayStartsTheHighway) {
    OpenMenu();
    world.Click("EnableMenu:selectVehicleMenu");
    world.RunFrames(1);
    EXPECT_TRUE(IsActive("Career_mode"));
    EXPECT_FALSE(IsActive("SelectScene:HighwayGamePlay"));

    world.Click("SelectMode:1");
    world.RunFrames(1);
    EXPECT_EQ(Prefs::getInt(keys::kModeIndex), 1);
    EXPECT_EQ(Prefs::getString(keys::kSceneIndex), content::kHighwayDayScene);  // Play is ready at once
    for (const char* gone : {"Career_mode", "FreeModes_selection", "setupHint", "SelectScene:gameplay",
                             "SelectScene:NightGamePlay", "levels", "FreeModes"})
        EXPECT_FALSE(IsActive(gone)) << gone;
    world.Click("SelectScene:NightHighwayGamePlay");
    EXPECT_EQ(Prefs::getString(keys::kSceneIndex), content::kHighwayNightScene);

    // Back to offroad and again: each mode puts back a scene of its own.
    world.Click("SelectMode:0");
    world.RunFrames(1);
    EXPECT_EQ(Prefs::getString(keys::kSceneIndex), "gameplay");
    EXPECT_TRUE(IsActive("Career_mode"));
    world.Click("SelectMode:1");
    world.RunFrames(1);
    world.Click("SelectScene:NightHighwayGamePlay");

    world.Click("StartScene");
    world.RunFrames(2);
    ASSERT_EQ(world.sceneName(), content::kHighwayNightScene);
    KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    ASSERT_TRUE(match);
    EXPECT_EQ(match->_gameType, KDX_GameplayHandler::GameType::highwayMode);
    EXPECT_EQ(match->_dayType, KDX_GameplayHandler::DayType::night);
    EXPECT_TRUE(match->gameStarted);
    EXPECT_EQ(Prefs::getInt(keys::kTotalHighwayPlays), 1);
    EXPECT_EQ(Prefs::getInt(keys::kTotalPlays), 1);
}

}  // namespace
