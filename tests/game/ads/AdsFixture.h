/*
 * Gives ad tests a world whose network answers in fractions of a second, with the ads components
 * together on one game object. The network is installed while the fixture is constructed, so its
 * config can be edited before the SDK starts. StartCore then registers the scenes, loads AdsCore
 * and runs time forward; the three component pointers are null until that scene has been built.
 * Outcomes are observed through the facade's static events, which OutcomeCounter joins for its own
 * lifetime.
 */
#pragma once
// A test world with the simulated network on short, scripted timings and the ads object's core
// (facade, game-facing calls, tiered manager, review, callback sink) on one persistent object.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/ads/AdNetwork.h"
#include "engine/services/DeviceProfile.h"
#include "engine/services/Prefs.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdController.h"
#include "game/ads/AdUnitSettings.h"
#include "game/ads/AdsObject.h"
#include "game/ads/InappReviewManager.h"
#include "game/ads/MyAdsFunctions.h"
#include "game/ads/PluginCallbacksTest.h"
#include "game/ads/ThreeTierManager.h"
#include "tests/support/TestWorld.h"

namespace ads_test {

inline eng::ads::AdNetworkConfig QuickNetwork() {
    eng::ads::AdNetworkConfig c;
    // Equal minimum and maximum remove the random spread: with a start-up of 0.05 s and a load of
    // 0.1 s, first answers fall well inside StartCore's 0.5 s.
    c.defaults.latencyMin = c.defaults.latencyMax = 0.1;
    c.defaults.adLength = 1.0;
    c.defaults.closeAfter = 0.5;
    c.initLatency = 0.05;
    c.consent.latencyMin = c.consent.latencyMax = 0.05;
    return c;
}

// Counts the facade's three reward outcomes.
struct OutcomeCounter {
    int given = 0, skipped = 0, noAd = 0;
    eng::Event<>::Token t[3];
    // The handlers capture this, so a counter must stay at one address while subscribed and must
    // not be copied.
    OutcomeCounter() {
        t[0] = AdController::gaveRewardMethod().Subscribe([this] { ++given; });
        t[1] = AdController::cancelRewardedAdMethod().Subscribe([this] { ++skipped; });
        t[2] = AdController::noRewardedVideoMethod().Subscribe([this] { ++noAd; });
    }
    // The events are reached through static calls and can outlive the counter; a handler left
    // behind would write to a dead object.
    ~OutcomeCounter() {
        AdController::gaveRewardMethod().Unsubscribe(t[0]);
        AdController::cancelRewardedAdMethod().Unsubscribe(t[1]);
        AdController::noRewardedVideoMethod().Unsubscribe(t[2]);
    }
    int total() const { return given + skipped + noAd; }
};

struct AdsFixture : ::testing::Test {
    testing_support::TestWorld world;
    // Must stay declared after world, because members initialize in declaration order and this one
    // uses world.engine().
    eng::ads::AdNetwork& net = eng::ads::AdNetwork::Install(world.engine(), QuickNetwork());
    const AdUnitSettings& units = AdUnitSettings::Get();
    AdController* facade = nullptr;
    MyAdsFunctions* calls = nullptr;
    ThreeTierManager* tiers = nullptr;

    // The persistent core of the ads object, in a scene of its own.
    void BuildCore() {
        // The lambda runs when the scene is built, not here, and each build would point the three
        // members at new components.
        world.engine().AddSceneToBuild("AdsCore", [this](eng::Scene& s) {
            // Has to precede the FindPrefab lookups below, which search by name for what is
            // registered here.
            RegisterAdsPrefabs(eng::Engine::Current());
            eng::GameObject& go = s.CreateGameObject("AdsManager");
            facade = &go.AddComponent<AdController>();
            calls = &go.AddComponent<MyAdsFunctions>();
            calls->internetNotAvailable = eng::Engine::Current().FindPrefab("internetNotAvailable");
            calls->rewardedAdNotAvailable = eng::Engine::Current().FindPrefab("rewardedAdNotAvailable");
            facade->myAdsFunctions = calls;
            tiers = &go.AddComponent<ThreeTierManager>();
            calls->inappReviewManager = &go.AddComponent<InappReviewManager>();
            go.AddComponent<PluginCallbacksTest>();
        });
        // Holds no ads object, so loading it shows whether the one from AdsCore outlives its
        // scene.
        world.engine().AddSceneToBuild("Elsewhere", [](eng::Scene& s) { s.CreateGameObject("Nothing"); });
        world.LoadScene("AdsCore");
    }
    // Builds the core and lets the SDK start and the preloads answer.
    void StartCore() {
        BuildCore();
        world.RunSeconds(0.5);
    }
    void SetFill(const std::string& unit, double fill) { net.config().EditUnit(unit).fillRate = fill; }
    void SetReachable(bool reachable) {
        // Starts from a copy of the current profile so that only reachability changes.
        eng::DeviceProfileData p = eng::DeviceProfile::current();
        p.reachability = reachable ? eng::NetworkReachability::ReachableViaLocalAreaNetwork
                                   : eng::NetworkReachability::NotReachable;
        eng::DeviceProfile::set(p);
    }
};

}  // namespace ads_test
