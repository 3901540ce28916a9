// The shipped highway scenes: what a match is built from, the night lights, a scripted crash
// into traffic that ends the match with the game-over panel, and a rolled truck put back.
#include <filesystem>

#include "app/FrontEndSteps.h"
#include "app/ScriptRunner.h"
#include "app/ScriptSteps.h"
#include "content/scenes/HighwayScenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/services/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiTree.h"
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
        EXPECT_NE(world.engine().FindByName("totalPointsLabel"), nullptr) << "the highway's score";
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
        std::filesystem::path(TOWLINE_SOURCE_DIR) / "tests/game/match/scripts" / "highway_crash.towline", error);
    ASSERT_TRUE(script) << error;
    world.LoadScene(content::kHighwayDayScene);
    EXPECT_EQ(testing_support::RunScript(world, std::move(script), 60), "");
    EXPECT_EQ(world.sceneName(), "MainMenu");
}

// A truck on its roof on the highway comes back on its wheels after the kit's overturn time,
// facing down the road on the nearest lane no traffic covers; once the match is over it stays.
TEST_F(HighwaySceneTest, AnOverturnedTruckIsPutBackUprightOnTheNearestFreeLane) {
    Play(content::kHighwayDayScene);
    world.RunSeconds(0.5);
    // Only one traffic car, standing in the truck's lane 8 m ahead: that lane is covered.
    KDX_TrafficPooling& pool = eng::Deref(KDX_TrafficPooling::Instance());
    pool.playerVehicle = nullptr;  // the pool moves nothing more
    for (const auto& car : pool._trafficCars) car->gameObject().SetActive(false);
    KDX_TrafficCarController& parked = eng::Deref(pool._trafficCars.front().get());
    eng::Rigidbody& truck = eng::Deref(vehicle().GetComponent<eng::Rigidbody>());
    auto roll = [&](float x) {
        const glm::vec3 at = vehicle().transform().position();
        vehicle().transform().SetPositionAndRotation({x, at.y + 0.5f, at.z},
                                                     eng::Transform::FromEuler({0, 20, 180}));
        truck.setVelocity(glm::vec3(0.0f));
        truck.setAngularVelocity(glm::vec3(0.0f));
        return at.z;
    };
    const float z = roll(-1.5f);  // nearest lane: 1 at x -1.75, then 2 at 1.75
    parked.gameObject().SetActive(true);
    parked.transform().SetPositionAndRotation({-1.75f, parked.transform().position().y, z + 8},
                                              glm::quat(1, 0, 0, 0));
    parked.immobilized = true;
    parked.desiredSpeed = 0;
    parked.rigid->setVelocity(glm::vec3(0.0f));
    world.RunSeconds(2);
    EXPECT_LT(vehicle().transform().up().y, 0) << "still on its roof before the overturn time";
    world.RunSeconds(2.5);
    EXPECT_TRUE(world.log().Contains("Overturned truck put back on lane 2"));
    EXPECT_NEAR(vehicle().transform().position().x, 1.75f, 0.3f);
    EXPECT_GT(vehicle().transform().up().y, 0.95f);
    EXPECT_GT(vehicle().transform().forward().z, 0.95f) << "facing down the road";
    EXPECT_TRUE(handler().gameStarted);

    // After the game over the truck is left as it lies.
    handler().GameOver(KDX_GameplayHandler::GameOverState::GameOver);
    roll(5.25f);
    world.RunSeconds(4.5);
    EXPECT_LT(vehicle().transform().up().y, 0);
}

// The horn on the highway HUD stands on its own, clear of the pedals, the steering and the top of
// the screen (the banner, pause and camera buttons), and a tap on it sounds the truck's horn.
TEST_F(HighwaySceneTest, AHornButtonBesideThePedalsSoundsTheHorn) {
    Play(content::kHighwayDayScene);
    world.RunFrames(2);
    auto rect = [&](const char* name) {
        eng::GameObject* go = world.engine().FindByName(name);
        EXPECT_TRUE(go && go->activeInHierarchy()) << name;
        return go ? eng::Deref(go->GetComponent<eng::RectTransform>()).screenRect() : eng::Rect{};
    };
    const eng::Rect horn = rect("hornbutton");
    for (const char* other : {"gasbutton", "brakebutton", "leftbutton", "rightbutton"}) {
        const eng::Rect r = rect(other);
        EXPECT_FALSE(horn.x < r.xMax() && r.x < horn.xMax() && horn.y < r.yMax() && r.y < horn.yMax()) << other;
    }
    EXPECT_GE(horn.x, 0);
    EXPECT_LE(horn.xMax(), float(eng::Screen::width()));
    EXPECT_LT(horn.center().y, 0.6f * float(eng::Screen::height())) << "the top of the screen is taken";

    // A finger's press and release on it, through the pointer.
    std::vector<eng::UiElement> ui;
    eng::CollectUi(world.engine(), ui);
    eng::UiEventSystem events;
    ASSERT_EQ(eng::UiEventSystem::Raycast(ui, horn.center()).control,
              world.engine().FindByName("hornbutton")->GetComponent<eng::Button>());
    const eng::AudioClipRef clip = eng::Deref(vehicle().GetComponent<eng::CarController>()).hornClip;
    ASSERT_TRUE(clip);
    auto honking = [&] {
        eng::Transform* source = vehicle().transform().Find(clip->name);
        return source && eng::Deref(source->gameObject().GetComponent<eng::AudioSource>()).isPlaying();
    };
    EXPECT_FALSE(honking());
    events.Process(world.engine(), {horn.center(), true});
    world.RunFrames(1);
    events.Process(world.engine(), {horn.center(), false});
    world.RunFrames(1);
    EXPECT_TRUE(honking());
}

}  // namespace
