// The get-coins panel's rewarded video, through the start-up ads object and the simulated
// network: coins only for an ad watched to the end.
#include "engine/sdk/ads/AdNetwork.h"
#include "game/ads/AdsObject.h"
#include "game/ads/MyAdsFunctions.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/game/menu/MenuWithAds.h"

namespace {

// Plays the get-coins offer once for a watched, a skipped and a missing video, restarting the game
// before each, and compares the balance with the one read just before the click.
struct FreeCoinsTest : menu_testing::MenuWithAds {
    void StartGame(eng::ads::ViewerAction viewer, double fill) {
        StartMenuWithAds(viewer, fill, "FreeCoinsMenu");
        // A failed ASSERT inside the helper returns only from that helper, so it is checked here
        // and again in the test body.
        if (HasFatalFailure()) return;
        world.RunSeconds(0.5);
        menu->EnableMenu(menu->getCoinsMenu.get());
        world.RunFrames(1);
    }
};

TEST_F(FreeCoinsTest, CoinsOnlyForAVideoWatchedToTheEnd) {
    using eng::ads::ViewerAction;
    const struct Case {
        const char* what;
        ViewerAction viewer;
        double fill;
        int coinsAdded;
    } cases[] = {{"watched", ViewerAction::WatchToEnd, 1.0, KDX_MenuHandlerMainMenu::kRewardedCoins},
                 {"closed early", ViewerAction::CloseEarly, 1.0, 0},
                 {"no ad to show", ViewerAction::WatchToEnd, 0.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.Restart();
        StartGame(c.viewer, c.fill);
        if (HasFatalFailure()) return;
        // Coins may carry over a restart, so the case is judged by the gain and not by the total.
        const int before = KDX_MenuHandlerMainMenu::playerCoins();
        world.Click("WatchVideoForCoins");
        world.RunSeconds(3);
        EXPECT_EQ(KDX_MenuHandlerMainMenu::playerCoins(), before + c.coinsAdded);
        // The offer must be closed in all three cases, also when no video was shown.
        EXPECT_FALSE(MyAdsFunctions::OfLiveFacade()->offerPending());
    }
}

}  // namespace
