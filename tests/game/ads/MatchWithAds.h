#pragma once
// A match played after the start-up ads object came up, on the simulated network with short,
// scripted timings: the ads object survives into the gameplay scene, as it does in the game.
#include <gtest/gtest.h>

#include "engine/sdk/ads/AdNetwork.h"
#include "game/ads/AdsObject.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/game/match/MatchFixture.h"

namespace ads_test {

struct MatchWithAds : match_test::MatchTest {
    eng::ads::AdNetwork* net = nullptr;

    // Runs the ads object's start-up scene; the preloads answer and the first start's app-open
    // ad goes by.
    void StartAds(eng::ads::AdNetworkConfig config = QuickNetwork()) {
        net = &eng::ads::AdNetwork::Install(world.engine(), config);
        world.engine().AddSceneToBuild("AdsStartup", [](eng::Scene& s) { InstallAdsObject(s); });
        world.engine().AddSceneToBuild("AfterAds", [](eng::Scene& s) { s.CreateGameObject("Marker"); });
        world.LoadScene("AdsStartup");
        ASSERT_TRUE(world.WaitForScene("AfterAds", 5));
        world.RunSeconds(1);
        ASSERT_TRUE(world.RunUntil([&] { return !net->currentScreen(); }, 5));
    }
};

}  // namespace ads_test
