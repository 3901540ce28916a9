// Animated lights, the day/night light group and the terrain material by graphics level.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/services/Prefs.h"
#include "game/levels/Lighting.h"
#include "game/levels/LightsOnOff.h"
#include "game/levels/shader.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

namespace {

// Checks the animated light, the scene-dependent light group and the terrain material by running a
// small world and comparing results with hand-worked values. The Lighting tests build one light,
// set its fields before the first frame, then advance game time to chosen moments. Intensity moves
// in per-frame steps, so tolerances are multiples of this frame length times the fade rate. The
// two table-driven tests build a new world per case and store the preference before the component
// under test first runs.
constexpr float kFrame = float(testing_support::TestWorld::kFrame);

struct LightingTest : ::testing::Test {
    testing_support::TestWorld world{{.registerContent = false}};
    eng::Light* light = nullptr;
    Lighting* anim = nullptr;

    // Call this before using `light` or `anim`, which are null until then. No frame runs in here,
    // so fields set through the returned reference are in place before the light first animates.
    Lighting& Make(float intensity) {
        auto& go = eng::GameObject::Create("Beacon");
        light = &go.AddComponent<eng::Light>();
        light->intensity = intensity;
        anim = &go.AddComponent<Lighting>();
        return *anim;
    }
    // Runs until game time `t` (from the first frame on).
    void RunTo(double t) {
        // `t` is absolute, so RunTo(2.1) after RunTo(1.9) adds only 0.2 s. The small slack absorbs
        // rounding in the summed frame times, which could otherwise cost one extra frame.
        world.RunUntil([&] { return eng::Time::time() >= t - 1e-6; }, t + 1);
    }
};

TEST_F(LightingTest, FadesAtItsRateAndStopsAtDark) {
    Make(1);
    RunTo(0.5);
    EXPECT_NEAR(light->intensity, 0.5f, 2 * kFrame);
    // A fade of 1 per second with no floor would stand at -0.5 here, so an exact zero proves the
    // clamp.
    RunTo(1.5);
    EXPECT_EQ(light->intensity, 0.0f);  // dark, never below
    RunTo(2.0);
    EXPECT_EQ(light->intensity, 0.0f);
}

TEST_F(LightingTest, PulsesBetweenItsBounds) {
    Lighting& l = Make(1);
    l.flashingFlg = true;
    l.minLight = 0.2f;
    l.maxLight = 1;
    // Both start outside the light's range, so the first frame replaces them.
    float lo = 10, hi = -10;
    int turns = 0;
    bool wasDimming = l.dimming();
    for (int i = 0; i < 60 * 6; ++i) {
        world.RunFrames(1);
        lo = std::min(lo, light->intensity);
        hi = std::max(hi, light->intensity);
        if (l.dimming() != wasDimming) ++turns;
        wasDimming = l.dimming();
    }
    EXPECT_LE(lo, 0.2f);
    // The light turns only after passing a bound, so it may overshoot, but by no more than about
    // one frame's step.
    EXPECT_GT(lo, 0.2f - 1.5f * kFrame);
    EXPECT_GT(hi, 1.0f);
    EXPECT_LT(hi, 1.0f + 1.5f * kFrame);
    EXPECT_GE(turns, 6);  // 0.8 per stroke at 1/s: more than six strokes in six seconds
}

TEST_F(LightingTest, FadesThenHoldsThenFadesAgain) {
    Lighting& l = Make(10);
    // Timeline: fade from 10 to 8 in 2 s, hold for 3 s until 5 s, then fade again to about 7 at 6
    // s.
    l.keepOnTime = 2;
    l.keepTime = 3;
    RunTo(1.9);
    EXPECT_NEAR(light->intensity, 10 - 1.9f, 2 * kFrame);
    RunTo(2.1);
    EXPECT_TRUE(l.holding());
    const float held = light->intensity;
    EXPECT_NEAR(held, 8.0f, 2 * kFrame);
    RunTo(4.9);
    EXPECT_EQ(light->intensity, held);
    RunTo(6.0);
    EXPECT_FALSE(l.holding());
    // One more frame of tolerance than above, as the end of the hold can also fall between frames.
    EXPECT_NEAR(light->intensity, held - 1.0f, 3 * kFrame);
}

TEST_F(LightingTest, StartFlashSwitchesOffThenOnWithoutFading) {
    Lighting& l = Make(1);
    l.flashFlg = true;
    l.lighting = 0.5f;
    world.RunFrames(2);
    EXPECT_FALSE(light->enabled());
    RunTo(0.25);
    // Still off here and on by 0.4 s, so the switch back falls between the two.
    EXPECT_FALSE(light->enabled());
    EXPECT_EQ(light->intensity, 1.0f);  // a switched-off light does not fade
    RunTo(0.4);
    EXPECT_TRUE(light->enabled());
    EXPECT_LT(light->intensity, 1.0f);
}

TEST_F(LightingTest, ReverseMakesTheFadeBrighten) {
    Lighting& l = Make(1);
    // The rate changes sign at 0.5 s, when the light is near 0.5. Half a second of brightening
    // adds about 0.5; asking for 0.4 leaves room for the frame of the change.
    l.revOnTime = 0.5f;
    RunTo(0.5);
    const float low = light->intensity;
    RunTo(1.0);
    EXPECT_LT(l.lighting, 0.0f);
    EXPECT_GT(light->intensity, low + 0.4f);
}

TEST_F(LightingTest, PulseStopSetsTheNewIntensityAndRate) {
    Lighting& l = Make(0.5f);
    l.flashingFlg = true;
    l.flashingOff = 1;
    l.flashingOffPower = 2;
    l.flashingOffIntensity = 3;
    // Two frames past the stop time, so the change has surely been made. The tolerance below
    // allows four frames at the new rate of 2 per second.
    RunTo(1.0 + 2 * kFrame);
    EXPECT_FALSE(l.flashingFlg);
    EXPECT_EQ(l.lighting, 2.0f);
    EXPECT_NEAR(light->intensity, 3.0f, 4 * 2 * kFrame);  // then it fades at the new rate
    RunTo(1.5);
    EXPECT_NEAR(light->intensity, 3.0f - 2 * 0.5f, 4 * 2 * kFrame);
}

TEST(LightsOnOffTest, FollowsTheStoredSceneName) {
    struct Case {
        const char* scene;
        bool placedActive;
        bool expectActive;
    };
    // The first two cases place the lights opposite to the expected state, so the script has to
    // switch them. Other names must leave the lights as placed.
    for (Case c : {Case{"gameplay", true, false}, Case{"NightGamePlay", false, true},
                   Case{"MainMenu", true, true}, Case{"MainMenu", false, false}, Case{"", false, false}}) {
        SCOPED_TRACE(c.scene);
        testing_support::TestWorld world{{.registerContent = false}};
        eng::Prefs::setString(keys::kSceneIndex, c.scene);
        auto& lights = eng::GameObject::Create("Lights");
        lights.SetActive(c.placedActive);
        eng::GameObject::Create("LightsSwitch").AddComponent<LightsOnOff>().Lights = lights;
        world.RunFrames(1);
        EXPECT_EQ(lights.activeSelf(), c.expectActive);
        if (*c.scene) {
            EXPECT_TRUE(world.log().Contains(c.scene));
        }
    }
}

TEST(LevelScriptsTest, TerrainMaterialByGraphicsLevel) {
    struct Case {
        int quality;  // -1: never stored
        bool plain;
    };
    for (Case c : {Case{-1, false}, Case{0, true}, Case{1, false}, Case{2, false}}) {
        SCOPED_TRACE(c.quality);
        testing_support::TestWorld world{{.registerContent = false}};
        // For -1 the key stays unwritten, which tests the fallback: it must pick the same material
        // as levels 1 and 2.
        if (c.quality >= 0) eng::Prefs::setInt(keys::kQuality, c.quality);
        auto& terrain = eng::GameObject::Create("Terrain").AddComponent<eng::MeshRenderer>();
        auto& s = eng::GameObject::Create("shader").AddComponent<shader>();
        // Two separate objects, so the comparison below tells which one was assigned.
        s.mat = std::make_shared<eng::Material>();
        s.mat1 = std::make_shared<eng::Material>();
        s.change_terrain = terrain;
        world.RunFrames(1);
        EXPECT_EQ(terrain.material, c.plain ? s.mat : s.mat1);
    }
}

}  // namespace
