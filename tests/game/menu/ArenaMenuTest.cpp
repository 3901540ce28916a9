// Choosing the unlocked arena in the play setup: its own day and night scenes in place of the
// offroad choices, and Play starting the arena match with the chosen truck.
#include "content/scenes/ArenaScenes.h"
#include "game/match/KDX_ArenaHandler.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/menu/KDX_MenuHandlerMainMenu.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/menu/MenuFixture.h"

using namespace menu_testing;
using eng::Prefs;

namespace {

// Walks the menu by clicks, from an arena already owned to a running arena match, and reads the
// saved preferences after the choices. The steps depend on their order, because the scene chosen
// last is the one that StartScene loads.
struct ArenaMenuTest : MenuWorld {};

TEST_F(ArenaMenuTest, TheUnlockedArenaOffersItsScenesAndPlayStartsTheArena) {
    // Ownership is written before the menu opens, so the arena is already unlocked when the menu
    // first looks.
    Prefs::setInt(keys::IndexedKey(keys::kOwnedModeIndex, KDX_MenuHandlerMainMenu::kArenaMode), 1);
    OpenMenu();
    world.Click("EnableMenu:selectVehicleMenu");
    world.RunFrames(1);
    EXPECT_FALSE(IsActive("SelectScene:ArenaGamePlay"));

    world.Click("SelectMode:2");
    world.RunFrames(1);
    EXPECT_EQ(Prefs::getString(keys::kSceneIndex), content::kArenaDayScene);  // Play is ready at once
    for (const char* gone : {"Career_mode", "FreeModes_selection", "setupHint", "SelectScene:gameplay",
                             "SelectScene:HighwayGamePlay", "highwayHint", "levels", "FreeModes"})
        EXPECT_FALSE(IsActive(gone)) << gone;
    EXPECT_TRUE(IsActive("arenaHint"));
    world.Click("SelectScene:NightArenaGamePlay");
    EXPECT_EQ(Prefs::getString(keys::kSceneIndex), content::kArenaNightScene);
    // Going back to day shows that a later choice replaces an earlier one: had night stuck, the
    // match would open in the night scene.
    world.Click("SelectScene:ArenaGamePlay");

    world.Click("StartScene");
    world.RunFrames(2);
    ASSERT_EQ(world.sceneName(), content::kArenaDayScene);
    KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    KDX_ArenaHandler* arena = KDX_ArenaHandler::Instance();
    ASSERT_TRUE(match && arena);
    EXPECT_EQ(match->_gameType, KDX_GameplayHandler::GameType::arenaMode);
    EXPECT_EQ(arena->playerVehicle.get(), match->playerVehicle());
    EXPECT_GE(arena->allAiCars.size(), 4u);
    // One start raises the arena's own count and the overall count by one alike.
    EXPECT_EQ(Prefs::getInt(keys::kTotalArenaPlays), 1);
    EXPECT_EQ(Prefs::getInt(keys::kTotalPlays), 1);
}

}  // namespace
