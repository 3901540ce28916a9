// The shipped highway scenes: what a match is built from, the night lights, and a scripted crash
// into traffic that ends the match with the game-over panel.
#include <filesystem>

#include "app/FrontEndSteps.h"
#include "app/ScriptRunner.h"
#include "app/ScriptSteps.h"
#include "content/scenes/HighwayScenes.h"
#include "engine/render/Light.h"
#include "engine/vehicle/CarController.h"
#include "game/match/KDX_CoinsPooling.h"
#include "game/match/KDX_RoadPooling.h"
#include "game/match/KDX_TrafficCarController.h"
#include "game/match/KDX_TrafficPooling.h"
#include "game/match/KDX_VehicleCamera.h"
#include "tests/game/match/MatchFixture.h"
#include "tests/support/ScriptDriver.h"

using namespace match_test;

namespace {

struct HighwaySceneTest : MatchTest {
    HighwaySceneTest() {
        UseDrivableVehicles();
        world.engine().AddSceneToBuild(content::kHighwayDayScene, content::BuildHighwayScene);
        world.engine().AddSceneToBuild(content::kHighwayNightScene, content::BuildHighwayScene);
    }
};

TEST_F(HighwaySceneTest, AMatchHasTheRoadTrafficAndPickupsAndLightsUpAtNight) {
    for (bool night : {false, true}) {
        Play(night ? content::kHighwayNightScene : content::kHighwayDayScene);
        KDX_GameplayHandler& h = handler();
        EXPECT_EQ(h._gameType, KDX_GameplayHandler::GameType::highwayMode);
        EXPECT_TRUE(h.gameStarted);
        KDX_RoadPooling& road = eng::Deref(KDX_RoadPooling::Instance());
        EXPECT_EQ(road.reference.get(), &vehicle().transform());
        EXPECT_GE(road.roadObjects.size(), 3u);
        ASSERT_EQ(road.roadLength.size(), road.roadObjects.size());
        for (float length : road.roadLength) EXPECT_GT(length, 20);
        KDX_TrafficPooling& traffic = eng::Deref(KDX_TrafficPooling::Instance());
        EXPECT_GE(traffic.lines.size(), 4u);
        EXPECT_GE(traffic.trafficCars.size(), 5u);
        EXPECT_FALSE(traffic._trafficCars.empty());
        EXPECT_FALSE(eng::Deref(KDX_CoinsPooling::Instance()).pooledObjects.empty());
        KDX_VehicleCamera& cam = eng::Deref(eng::FindObjectOfType<KDX_VehicleCamera>());
        EXPECT_TRUE(cam.highwayCam);
        EXPECT_EQ(cam.distance, 6.5f);
        EXPECT_EQ(cam.height, 7.5f);
        EXPECT_EQ(vehicle().GetComponent<eng::CarController>()->lowBeamHeadLightsOn, night);
        for (const auto& car : traffic._trafficCars) EXPECT_EQ(car->headlightsOn, night);
        // A few seconds in, the traffic is out on the road ahead and driving.
        world.RunSeconds(3);
        int driving = 0;
        for (const auto& car : traffic._trafficCars)
            if (car->gameObject().activeSelf() && car->rigid->velocity().z > 3) ++driving;
        EXPECT_GE(driving, 3) << (night ? "night" : "day");
    }
}

TEST_F(HighwaySceneTest, DrivingIntoTrafficEndsTheMatchWithTheGameOverPanel) {
    app::RegisterFrontEndSteps();
    app::RegisterGameScriptSteps();
    std::string error;
    auto script = app::ScriptRunner::FromFile(
        std::filesystem::path(__FILE__).parent_path() / "scripts" / "highway_crash.towline", error);
    ASSERT_TRUE(script) << error;
    world.LoadScene(content::kHighwayDayScene);
    EXPECT_EQ(testing_support::RunScript(world, std::move(script), 60), "");
    EXPECT_EQ(world.sceneName(), "MainMenu");
}

}  // namespace
