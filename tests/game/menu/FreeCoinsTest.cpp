// The get-coins panel's rewarded video, through the start-up ads object and the simulated
// network: coins only for an ad watched to the end.
#include "engine/sdk/ads/AdNetwork.h"
#include "game/ads/AdsObject.h"
#include "game/ads/MyAdsFunctions.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/game/menu/MenuFixture.h"

namespace {

using menu_testing::MenuWorld;

struct FreeCoinsTest : MenuWorld {
    KDX_MenuHandlerMainMenu* menu = nullptr;

    // The ads object's start-up scene moves on to the menu that follows it in the build list.
    void StartGame(eng::ads::ViewerAction viewer, double fill) {
        eng::ads::AdNetworkConfig config = ads_test::QuickNetwork();
        config.defaults.viewer = viewer;
        config.defaults.fillRate = fill;
        eng::ads::AdNetwork::Install(world.engine(), config);
        const int startup = world.engine().sceneCountInBuild();
        world.engine().AddSceneToBuild("AdsStartup", [](eng::Scene& s) { InstallAdsObject(s); });
        world.engine().AddSceneToBuild("FreeCoinsMenu", content::BuildMainMenu);
        world.LoadScene(startup);
        ASSERT_TRUE(world.WaitForScene("FreeCoinsMenu", 5));
        // The SDK starts, the preloads answer, and the app-open ad of the first start goes by.
        auto& net = eng::ads::AdNetwork::Get();
        world.RunSeconds(1);
        ASSERT_TRUE(world.RunUntil([&] { return !net.currentScreen(); }, 5));
        world.RunSeconds(0.5);
        menu = KDX_MenuHandlerMainMenu::Instance();
        ASSERT_NE(menu, nullptr);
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
        const int before = KDX_MenuHandlerMainMenu::playerCoins();
        world.Click("WatchVideoForCoins");
        world.RunSeconds(3);
        EXPECT_EQ(KDX_MenuHandlerMainMenu::playerCoins(), before + c.coinsAdded);
        EXPECT_FALSE(MyAdsFunctions::OfLiveFacade()->offerPending());
    }
}

}  // namespace
