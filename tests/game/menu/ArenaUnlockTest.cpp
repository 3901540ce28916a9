// The arena mode in the play setup, through the start-up ads object and the simulated network:
// locked with a "watch a video" offer until a video is watched to the end, then selectable for
// good; a skipped video or none to show changes nothing.
#include <vector>

#include "engine/sdk/ads/AdNetwork.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiTree.h"
#include "game/ads/AdsObject.h"
#include "game/ads/MyAdsFunctions.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/game/menu/MenuWithAds.h"

namespace {

using eng::ads::ViewerAction;
using Menu = KDX_MenuHandlerMainMenu;

const std::string kArenaKey = keys::IndexedKey(keys::kOwnedModeIndex, Menu::kArenaMode);

struct ArenaUnlockTest : menu_testing::MenuWithAds {
    // A fresh run of the game on the same data folder, up to the play setup.
    void StartGame(ViewerAction viewer, double fill) {
        world.Restart();
        StartMenuWithAds(viewer, fill, "ArenaMenu");
        if (HasFatalFailure()) return;
        menu->EnableMenu(menu->selectVehicleMenu.get());
        world.RunFrames(1);
    }

    // Whether a finger at the button's centre reaches that button and may press it.
    bool TakesThePointer(const std::string& name) {
        eng::Button* b = ButtonOf(name);
        if (!b) return false;
        std::vector<eng::UiElement> ui;
        eng::CollectUi(world.engine(), ui);
        eng::UiHit hit =
            eng::UiEventSystem::Raycast(ui, b->GetComponent<eng::RectTransform>()->screenRect().center());
        return hit.control == b && hit.controlInteractable;
    }
};

TEST_F(ArenaUnlockTest, OnlyAWatchedVideoUnlocksTheArenaAndTheUnlockIsKept) {
    const struct Case {
        const char* what;
        ViewerAction viewer;
        double fill;
        bool unlocks;
    } cases[] = {{"closed early", ViewerAction::CloseEarly, 1.0, false},
                 {"no ad to show", ViewerAction::WatchToEnd, 0.0, false},
                 {"watched", ViewerAction::WatchToEnd, 1.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartGame(c.viewer, c.fill);
        if (HasFatalFailure()) return;
        EXPECT_FALSE(eng::Prefs::hasKey(kArenaKey));
        EXPECT_TRUE(IsActive("lockIcon"));
        EXPECT_FALSE(TakesThePointer("SelectMode:2"));
        ASSERT_TRUE(TakesThePointer("WatchVideoToUnlockArena"));

        world.Click("WatchVideoToUnlockArena");
        world.RunSeconds(3);

        EXPECT_EQ(eng::Prefs::hasKey(kArenaKey), c.unlocks);
        EXPECT_EQ(Menu::ArenaUnlocked(), c.unlocks);
        EXPECT_EQ(IsActive("WatchVideoToUnlockArena"), !c.unlocks);
        EXPECT_EQ(IsActive("lockIcon"), !c.unlocks);
        EXPECT_EQ(TakesThePointer("SelectMode:2"), c.unlocks);
        EXPECT_FALSE(MyAdsFunctions::OfLiveFacade()->offerPending());
    }

    // The next start finds the arena open, and choosing it does what the other modes' buttons do.
    StartGame(ViewerAction::CloseEarly, 0.0);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(IsActive("WatchVideoToUnlockArena"));
    ASSERT_TRUE(TakesThePointer("SelectMode:2"));
    world.Click("SelectMode:2");
    EXPECT_EQ(menu->gameType(), Menu::GameType::arenaMode);
    EXPECT_EQ(eng::Prefs::getInt(keys::kModeIndex), Menu::kArenaMode);
}

// A menu opened without the ads layer offers the video but cannot show one: nothing changes.
TEST_F(ArenaUnlockTest, WithoutAdsTheArenaStaysLocked) {
    Menu& m = OpenMenu();
    m.EnableMenu(m.selectVehicleMenu.get());
    world.RunFrames(1);
    world.Click("WatchVideoToUnlockArena");
    world.RunSeconds(1);
    EXPECT_FALSE(Menu::ArenaUnlocked());
    EXPECT_TRUE(IsActive("WatchVideoToUnlockArena"));
    EXPECT_FALSE(ButtonOf("SelectMode:2")->clickable());
}

}  // namespace
