#pragma once
// The main menu reached the way the game reaches it: through the start-up ads object, on a
// simulated network whose viewer and fill the test chooses. The first start's app-open ad has
// gone by when StartMenuWithAds returns.
#include <string>

#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
#include "engine/sdk/ads/AdNetwork.h"
#include "game/ads/AdsObject.h"
#include "game/menu/KDX_MenuHandlerMainMenu.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/game/menu/MenuFixture.h"

namespace menu_testing {

struct MenuWithAds : MenuWorld {
    KDX_MenuHandlerMainMenu* menu = nullptr;

    // Builds the start-up scene and a menu named `menuScene` after it, and plays into the menu.
    void StartMenuWithAds(eng::ads::ViewerAction viewer, double fill, const std::string& menuScene) {
        eng::ads::AdNetworkConfig config = ads_test::QuickNetwork();
        config.defaults.viewer = viewer;
        config.defaults.fillRate = fill;
        eng::ads::AdNetwork::Install(world.engine(), config);
        const int startup = world.engine().sceneCountInBuild();
        world.engine().AddSceneToBuild("AdsStartup", [](eng::Scene& s) { InstallAdsObject(s); });
        world.engine().AddSceneToBuild(menuScene, content::BuildMainMenu);
        world.LoadScene(startup);
        ASSERT_TRUE(world.WaitForScene(menuScene, 5));
        // The SDK starts, the preloads answer, and the app-open ad of the first start goes by.
        auto& net = eng::ads::AdNetwork::Get();
        world.RunSeconds(1);
        ASSERT_TRUE(world.RunUntil([&] { return !net.currentScreen(); }, 5));
        menu = KDX_MenuHandlerMainMenu::Instance();
        ASSERT_NE(menu, nullptr);
    }
};

}  // namespace menu_testing
