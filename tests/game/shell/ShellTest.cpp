// The game shell: the scene chain, the loading waits, the single-instance base, the shipped
// assets and the stored defaults of a fresh install.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/services/Prefs.h"
#include "game/shell/GenericSingletonClass.h"
#include "game/shell/InterfaceSound.h"
#include "game/shell/KDX_PlayerVehicles.h"
#include "game/shell/KDX_Properties.h"
#include "game/shell/LoadSceneManager.h"
#include "game/shell/MySplashScene.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/SplashScene.h"
#include "tests/support/TestWorld.h"

using namespace eng;
using testing_support::TestWorld;

namespace {

// Drives the shell's scenes in a test world by running seconds or frames, then checks which scene
// is current, what was logged and what is stored. Waits are pinned from both sides: a run that
// stops just short of the expected moment, then a short allowance in which the change must come.
// Small scenes added to the build with a builder function let a single component be tried alone.
// This Manager exists only here, to try the singleton base on a type that no shipped scene
// contains.
class Manager : public GenericSingletonClass<Manager> {
public:
    int state = 0;
};

struct ShellTest : ::testing::Test {
    TestWorld world;
};

TEST_F(ShellTest, ChainRunsFromStartupThroughSplashToMainMenu) {
    world.LoadScene(0);
    // The start-up scene runs the ad SDK start-up and the consent flow first.
    ASSERT_TRUE(world.WaitForScene("SplashScene", 5));
    // Together with the 0.3 second allowance below, this places the change of scene between 4.9
    // and 5.2 seconds after the splash appeared.
    world.RunSeconds(4.9);
    EXPECT_EQ(world.sceneName(), "SplashScene");
    ASSERT_TRUE(world.WaitForScene("MainMenu", 0.3));
    int startup = world.log().IndexOf("scene loaded: Startup (0)");
    int splash = world.log().IndexOf("scene loaded: SplashScene (1)");
    int menu = world.log().IndexOf("scene loaded: MainMenu (2)");
    // The chained comparison also proves that the later two lines exist: each index must be larger
    // than the one before, and the first must be at least 0.
    EXPECT_TRUE(startup >= 0 && startup < splash && splash < menu);
}

// The in-match menus may send the player back to the start-up scene with the game paused.
TEST_F(ShellTest, LoadingWaitsEndEvenAtTimeScaleZero) {
    Time::setTimeScale(0);
    world.LoadScene("SplashScene");
    // Half a second more than the five second wait. A wait counted in scaled time would never end
    // here, as the scale is 0.
    EXPECT_TRUE(world.WaitForScene("MainMenu", 5.5));

    world.engine().AddSceneToBuild("Loader", [](Scene& s) {
        auto& l = s.CreateGameObject("L").AddComponent<LoadSceneManager>();
        l.delay = 2;
        l.sceneName = "gameplay";
    });
    world.LoadScene("Loader");
    EXPECT_TRUE(world.WaitForScene("gameplay", 2.5));
}

TEST_F(ShellTest, SplashWaitsAreFixedFiveSecondsOfGameTime) {
    EXPECT_EQ(MySplashScene::kWaitSeconds, 5.0f);
    EXPECT_EQ(SplashScene::kWaitSeconds, 5.0f);
    world.engine().AddSceneToBuild("Splash2",
                                   [](Scene& s) { s.CreateGameObject("S").AddComponent<SplashScene>(); });
    Time::setTimeScale(2);  // five seconds of game time pass in two and a half
    world.LoadScene("Splash2");
    // At double speed 2.4 seconds are 4.8 of game time, still short of five. The 0.2 seconds
    // allowed below reach 5.2.
    world.RunSeconds(2.4);
    EXPECT_EQ(world.sceneName(), "Splash2");
    EXPECT_TRUE(world.WaitForScene("MainMenu", 0.2));
}

TEST_F(ShellTest, LoadSceneManagerWithZeroDelayLoadsOnTheFirstFrame) {
    world.engine().AddSceneToBuild("Loader", [](Scene& s) {
        auto& l = s.CreateGameObject("L").AddComponent<LoadSceneManager>();
        // sceneName is left alone, so the MainMenu expected below is the component's own default.
        l.delay = 0;
    });
    world.LoadScene("Loader");
    world.RunFrames(1);
    EXPECT_EQ(world.sceneName(), "MainMenu");
}

TEST_F(ShellTest, SingletonIsCreatedOnceNamedAfterItsTypeAndSurvivesLoads) {
    world.LoadScene("MainMenu");
    // No scene has placed a Manager at this point, so this call has to create the object, and the
    // name checked below comes from the type.
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject().name(), "Manager");
    EXPECT_EQ(Manager::Instance(), m);
    m->state = 42;
    world.LoadScene("gameplay");
    // The same pointer after a load shows that the object was carried over, not made again with
    // state back at 0.
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(FindObjectsOfType<Manager>().size(), 1u);
}

TEST_F(ShellTest, ALaterDuplicateDestroysItselfAndTheFirstKeepsItsState) {
    world.engine().AddSceneToBuild("WithManager", [](Scene& s) {
        s.CreateGameObject("PlacedManager").AddComponent<Manager>();
        s.CreateGameObject("Other");
    });
    world.LoadScene("WithManager");
    Manager* first = Manager::Instance();
    // The 7 marks the first instance. A replacement from the second load would read 0.
    first->state = 7;
    EXPECT_EQ(first->gameObject().name(), "PlacedManager");
    world.LoadScene("WithManager");  // the scene brings a second one
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(first->state, 7);
    // Counted before a frame has run, so the duplicate may not linger until the next one.
    EXPECT_EQ(FindObjectsOfType<Manager>().size(), 1u) << "the duplicate is gone at once";
    world.RunFrames(1);
    // Counts game objects by name, which would also find a duplicate that lost its component but
    // left its empty object in the scene.
    int placed = 0;
    world.engine().ForEachObject([&](GameObject& go) { placed += go.name() == "PlacedManager"; });
    EXPECT_EQ(placed, 1);
}

TEST_F(ShellTest, ShippedAssetsLoadOnceWithTheirFields) {
    KDX_Properties* p = KDX_Properties::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->timeScale, 1.2f);
    EXPECT_FLOAT_EQ(p->minimumSpeedForOverSpeed, 60.0f);
    EXPECT_EQ(p->trafficCarsLayer, "TrafficCar");
    ASSERT_TRUE(p->buttonClickAudioClip);
    EXPECT_EQ(KDX_Properties::Instance(), p);

    KDX_PlayerVehicles* v = KDX_PlayerVehicles::Instance();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(KDX_PlayerVehicles::Instance(), v);
    // Two Instance calls above, one load: the asset is kept after the first.
    EXPECT_EQ(world.engine().resources().loadCount("KDX_PlayerVehicles"), 1);
    ASSERT_GE(v->vehicles.size(), 5u);
    for (const auto& entry : v->vehicles) EXPECT_TRUE(entry.vehicle) << entry.prefabName;
    EXPECT_FLOAT_EQ(v->vehicles[0].price, 0.0f);
    EXPECT_TRUE(v->vehicles[0].unlocked);
    // Checked last, so it covers the loading of both assets and every vehicle entry.
    EXPECT_EQ(world.log().CountLevel(LogLevel::Error), 0);
}

TEST_F(ShellTest, FreshInstallReadsTheDefaults) {
    using namespace keys;
    EXPECT_EQ(Prefs::getInt(kPlayerCoins), 0);
    EXPECT_EQ(Prefs::getInt(kPlayerVolume), 0);  // sound on
    EXPECT_EQ(Prefs::getInt(kQuality, kQualityDefault), 2);
    EXPECT_EQ(Prefs::getInt(kLensFlares, kLensFlaresDefault), 1);
    EXPECT_EQ(Prefs::getInt(kControllerType), 0);
    EXPECT_EQ(Prefs::getInt(kUnlockLevels), 0);
    EXPECT_EQ(Prefs::getInt(kSelectedVehicleIndex), 0);
    EXPECT_EQ(Prefs::getInt(kFreeModes), 0);
    EXPECT_EQ(Prefs::getInt(kSetting), 0);  // the options menu opens by itself
    EXPECT_FLOAT_EQ(Prefs::getFloat(kEngineHeatValue), 0.0f);
    EXPECT_EQ(Prefs::getInt(kOwnedCarIndex), 0);
    // getInt answers 0 both for a stored 0 and for a key that is not there; hasKey tells the two
    // apart.
    EXPECT_FALSE(Prefs::hasKey(kOwnedCarIndex));
    EXPECT_EQ(Prefs::getInt(kAdsKey, kAdsKeyDefault), 1);
    EXPECT_EQ(Prefs::getString(IndexedKey(kTroasPrefix, 0), kTroasDefault), "0");
    EXPECT_EQ(IndexedKey(kOwnedCarIndex, 12), "OwnedCarIndex12");
    // Reading a default must not store it, so after all the reads above the store is still empty.
    EXPECT_TRUE(world.engine().settings().entries().empty());
}

TEST_F(ShellTest, StoredStateSurvivesARestartAndIsSavedOnSceneLoad) {
    Prefs::setInt(keys::kPlayerCoins, 250);
    world.LoadScene("MainMenu");  // a scene load writes the store
    // A clean store before the restart shows that the scene load did the saving, not the shutdown.
    EXPECT_FALSE(world.engine().settings().dirty());
    world.Restart();
    EXPECT_EQ(Prefs::getInt(keys::kPlayerCoins), 250);
}

TEST_F(ShellTest, OneShotSoundLivesAsLongAsItsClip) {
    world.LoadScene("MainMenu");
    AudioClipRef clip = KDX_Properties::Instance()->buttonClickAudioClip;  // 0.12 s
    AudioSource* src = InterfaceSound::PlayOneShot(clip);
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->gameObject().name(), "ButtonClick");
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->minDistance, 0);
    // The Ref turns false once its object is destroyed, so it can be tested after the clip's end,
    // where a plain pointer could not.
    Ref<GameObject> go = src->gameObject();
    Time::setTimeScale(0);  // interface sounds play on while paused
    // 0.3 seconds outlast the 0.12 second clip, and with the time scale at 0 only unscaled time
    // can bring the end.
    world.RunSeconds(0.3);
    EXPECT_FALSE(go);
    // Create hands back a source that is ready but not started, whereas PlayOneShot also plays it.
    AudioSource* silent = InterfaceSound::Create(clip);
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->isPlaying());
}

}  // namespace
