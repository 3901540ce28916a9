// The match controller: where the vehicle spawns, what a spawn counts, night lights, lens flares,
// the career unlock, game over and continue.
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/match/KDX_VehicleCamera.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using Handler = KDX_GameplayHandler;

namespace {

glm::vec3 SpawnPosition(int index) {
    return Handler::Instance()->spawnPoint[std::size_t(index)]->position();
}

TEST_F(MatchTest, VehicleSpawnsAtThePointOfItsModeAndMap) {
    struct Case {
        int mode, freemodes, level, expected;
    } cases[] = {
        {1, 0, 4, 4},                                // career: the level's own point
        {1, 2, 14, 14}, {0, 0, 2, 1},                // free roam: the map's point, whatever the level
        {0, 1, 2, 5},   {0, 2, 0, 9}, {0, 3, 2, 2},  // an unknown map stays where the level put it
    };
    for (const Case& c : cases) {
        eng::Prefs::setInt(keys::kModeSelection, c.mode);
        eng::Prefs::setInt(keys::kFreeModes, c.freemodes);
        eng::Prefs::setInt(keys::kLevelIndex, c.level);
        Play();
        EXPECT_LT(glm::distance(vehicle().transform().position(), SpawnPosition(c.expected)), 1e-4f)
            << "mode " << c.mode << " map " << c.freemodes << " level " << c.level;
        EXPECT_EQ(handler().position, c.level);
        EXPECT_EQ(messages().Count("EnableController"), 1);
        EXPECT_TRUE(handler().gameStarted);
    }
}

TEST_F(MatchTest, EachSpawnCountsOnePlayOfTheScenesGameType) {
    using GT = Handler::GameType;
    struct Case {
        GT type;
        std::string_view counter;
    } cases[] = {{GT::freeRoamMode, keys::kFreeRoamPlays},
                 {GT::highwayMode, keys::kTotalHighwayPlays},
                 {GT::arenaMode, keys::kTotalArenaPlays}};
    const std::string_view counters[] = {keys::kFreeRoamPlays, keys::kTotalHighwayPlays,
                                         keys::kTotalArenaPlays};
    for (const Case& c : cases) {
        eng::Prefs::setInt(keys::kTotalPlays, 7);
        for (auto k : counters) eng::Prefs::setInt(k, 3);
        std::string name = "typed" + std::to_string(int(c.type));
        world.engine().AddSceneToBuild(name, [type = c.type](eng::Scene& s) {
            content::BuildGameplayScene(s);
            s.objects().front()->GetComponent<Handler>()->_gameType = type;
        });
        Play(name);
        EXPECT_EQ(Pref(keys::kTotalPlays), 8);
        for (auto k : counters) EXPECT_EQ(Pref(k), k == c.counter ? 4 : 3) << c.counter << " / " << k;
    }
}

TEST_F(MatchTest, HighwaySceneSetsTheChaseCameraWhateverTheEditorSet) {
    world.engine().AddSceneToBuild("highway", [](eng::Scene& s) {
        content::BuildGameplayScene(s);
        s.objects().front()->GetComponent<Handler>()->_gameType = Handler::GameType::highwayMode;
        for (auto& go : s.objects())
            if (auto* cam = go->GetComponent<KDX_VehicleCamera>()) {
                cam->distance = 20;
                cam->height = 1;
                cam->reverseCam = true;
            }
    });
    Play("highway");
    KDX_VehicleCamera& cam = eng::Deref(eng::FindObjectOfType<KDX_VehicleCamera>());
    EXPECT_EQ(cam.distance, 6.5f);
    EXPECT_EQ(cam.height, 7.5f);
    EXPECT_FALSE(cam.reverseCam);
    EXPECT_EQ(cam._playerCar(), &vehicle().transform());
    EXPECT_TRUE(world.log().Contains("this scene has no traffic pool"));
    // The launch push: 100 m/s² along the vehicle's heading for one physics step, whatever its mass.
    world.RunFrames(2);
    glm::vec3 v = body().velocity();
    EXPECT_NEAR(glm::dot(v, vehicle().transform().forward()), 100 * 0.02f, 0.05f);
    EXPECT_NEAR(glm::length(v), 100 * 0.02f, 0.05f);
}

TEST_F(MatchTest, NightSceneSwitchesTheVehicleLightsOn) {
    // Each scene starts from the default sky, as in the game, not from the last scene's.
    world.engine().AddSystem<eng::RenderSystem>(std::make_unique<eng::RenderSystem>());
    Play("gameplay");
    EXPECT_EQ(messages().Count("EnableLights"), 0);
    Play("NightGamePlay");
    EXPECT_EQ(messages().Count("EnableLights"), 1);
    EXPECT_EQ(handler()._dayType, Handler::DayType::night);
    // And the sky is a night sky, not a day sky over a dimmed sun.
    world.RunFrames(2);
    const eng::RenderEnvironment& env = eng::RenderSettings::current();
    EXPECT_FALSE(env.sunDisc);
    EXPECT_LT(env.skyTopColor.x + env.skyTopColor.y + env.skyTopColor.z, 0.3f);
    // The far hills fade into a dark haze, as in a career level at night.
    EXPECT_TRUE(env.fog);
    EXPECT_EQ(env.fogColor, env.skyHorizonColor);
}

TEST_F(MatchTest, CreationSetsTheSharedGameSpeed) {
    eng::Time::setTimeScale(0);  // as a pause menu left it
    Play();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.2f);
}

TEST_F(MatchTest, LensFlaresStayUnlessTheSettingIsZero) {
    auto flares = [] {
        int lit = 0, layers = 0;
        for (auto* l : eng::FindObjectsOfType<eng::Light>(true)) lit += l->flare != nullptr;
        for (auto* c : eng::FindObjectsOfType<eng::Camera>(true))
            if (auto* f = c->GetComponent<eng::FlareLayer>(); f && f->enabled()) ++layers;
        return std::pair(lit, layers);
    };
    Play();
    EXPECT_EQ(flares(), std::pair(1, 1));
    eng::Prefs::setInt(keys::kLensFlares, 0);
    Play();
    EXPECT_EQ(flares(), std::pair(0, 0));
}

TEST_F(MatchTest, WinningUnlocksOnlyTheNextOfTheHighestUnlockedLevel) {
    struct Case {
        int level, unlocked, expected;
    } cases[] = {{13, 13, 14}, {5, 9, 9}, {14, 14, 14}, {0, 0, 1}};
    for (const Case& c : cases) {
        eng::Prefs::setInt(keys::kLevelIndex, c.level);
        eng::Prefs::setInt(keys::kUnlockLevels, c.unlocked);
        Play();
        handler().GameWinDialouge();
        EXPECT_EQ(Pref(keys::kUnlockLevels), c.expected) << "level " << c.level << " unlocked " << c.unlocked;
        EXPECT_TRUE(menu().gamewinCanvas->activeSelf());
        EXPECT_FALSE(menu().gameplayCanvas->activeSelf());
    }
}

TEST_F(MatchTest, GameOverShowsTheSameCanvasForEveryState) {
    using S = Handler::GameOverState;
    for (S state : {S::OutOfBattery, S::GameOver, S::Win}) {
        Play();
        world.log().Clear();
        handler().GameOver(state);
        EXPECT_FALSE(handler().gameStarted);
        EXPECT_TRUE(menu().gameoverCanvas->activeSelf());
        EXPECT_FALSE(menu().gameplayCanvas->activeSelf());
        EXPECT_TRUE(world.log().Contains("Game over called from here"));
        // The match leaves the game speed and the vehicle alone.
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.2f);
        EXPECT_EQ(messages().Count("DisableController"), 0);
    }
}

TEST_F(MatchTest, ContinueRefillsTheBatteryAndRestartsTheRules) {
    Play();
    world.RunSeconds(1);
    EXPECT_GT(handler().cooldownTimeForVideoAd, 60.5f);
    player().totalEnergy = 0;
    handler().GameOver(Handler::GameOverState::OutOfBattery);
    handler().ContinueToGame();
    EXPECT_EQ(player().totalEnergy, 100);
    EXPECT_TRUE(handler().gameStarted);
    EXPECT_EQ(handler().cooldownTimeForVideoAd, 0);
    EXPECT_EQ(messages().Count("EnableController"), 2);
    EXPECT_EQ(messages().Count("EnableEngine"), 1);
    // The control that continues owns the menus: the canvas stays until it hides it.
    EXPECT_TRUE(menu().gameoverCanvas->activeSelf());
}

// The continue offer needs a rewarded video; a scene opened without the ads layer has none.
TEST_F(MatchTest, ContinueButtonWithoutAdsLeavesTheGameOver) {
    Play();
    handler().GameOver(Handler::GameOverState::GameOver);
    world.Click("ContinueToGame");
    EXPECT_TRUE(menu().gameoverCanvas->activeSelf());
    EXPECT_FALSE(menu().gameplayCanvas->activeSelf());
    EXPECT_FALSE(handler().gameStarted);
}

TEST_F(MatchTest, SpawnOutsideTheCatalogueOrSpawnPointsIsLoggedNotCrashed) {
    eng::Prefs::setInt(keys::kSelectedVehicleIndex, 99);
    Play();
    EXPECT_TRUE(world.log().Contains("no vehicle template for index 99", eng::LogLevel::Error));
    EXPECT_FALSE(handler().gameStarted);
    eng::Prefs::setInt(keys::kSelectedVehicleIndex, 0);
    eng::Prefs::setInt(keys::kModeSelection, 1);
    eng::Prefs::setInt(keys::kLevelIndex, 15);
    Play();
    EXPECT_TRUE(world.log().Contains("no spawn point 15", eng::LogLevel::Error));
    EXPECT_EQ(Pref(keys::kTotalPlays), 0);
}

// A scene without a match remembers that it has none, yet a handler that comes later is found:
// one whose object is switched on after the miss, and the next scene's.
TEST_F(MatchTest, InstanceFindsAHandlerThatComesAfterAMiss) {
    world.LoadScene("MainMenu");
    EXPECT_EQ(Handler::Instance(), nullptr);
    eng::GameObject& late = world.engine().activeScene().CreateGameObject("late");
    late.SetActive(false);
    Handler& added = late.AddComponent<Handler>();
    EXPECT_EQ(Handler::Instance(), nullptr);  // its object is off
    late.SetActive(true);
    EXPECT_EQ(Handler::Instance(), &added);
    Play();
    ASSERT_NE(Handler::Instance(), nullptr);
    EXPECT_EQ(&Handler::Instance()->gameObject().scene(), &world.engine().activeScene());
}

}  // namespace
