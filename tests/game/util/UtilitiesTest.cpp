// The small utilities as the player sees them: the frame-rate readout's text.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Text.h"
#include "game/util/FPSCSHARP.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

struct UtilitiesTest : ::testing::Test {
    TestWorld world{{.registerContent = false}};

    UtilitiesTest() {
        world.engine().AddSceneToBuild("empty", [](eng::Scene&) {});
        world.engine().LoadSceneNow(0);
    }
    eng::GameObject& Object(const std::string& name) {
        return world.engine().activeScene().CreateGameObject(name);
    }
};

TEST_F(UtilitiesTest, FrameRateReadoutShowsTheLevelAndTheMeanRate) {
    struct Case {
        const char* what;
        int quality;
        float timeScale;
        const char* expected;
    };
    const Case cases[] = {
        {"steady 60 at normal speed", 2, 1, "Q2FPS = 60.00"},
        {"game speed does not change the rate", 0, 1.2f, "Q0FPS = 60.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::QualitySettings::SetQualityLevel(c.quality);
        world.engine().time().timeScale = c.timeScale;
        eng::GameObject& go = Object("fps");
        auto& text = go.AddComponent<eng::Text>();
        go.AddComponent<FPSCSHARP>();
        world.RunFrames(1);
        EXPECT_EQ(text.text, c.expected) << "the first frame already reads";
        text.text.clear();
        world.RunSeconds(0.35);
        EXPECT_EQ(text.text, "") << "nothing new inside the interval";
        world.RunSeconds(0.2);
        EXPECT_EQ(text.text, c.expected);
        eng::Destroy(go);
    }
}

TEST_F(UtilitiesTest, FrameRateReadoutHoldsItsValueWhilePaused) {
    eng::GameObject& go = Object("fps");
    auto& text = go.AddComponent<eng::Text>();
    go.AddComponent<FPSCSHARP>();
    world.RunSeconds(1);
    const std::string before = text.text;
    world.engine().time().timeScale = 0;
    world.RunSeconds(2);
    EXPECT_EQ(text.text, before) << "no nan, no zero";
    EXPECT_EQ(text.text.find("nan"), std::string::npos);
}

}  // namespace
