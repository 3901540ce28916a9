// The highway autopilot's choice of line, on hand-made traffic: a shave blocked by a car level
// with the shaved one is no line at all, and a battery's worth fades out at the edge of its reach
// instead of jumping as the line drifts by a centimetre.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/autopilot/HighwayAutopilot.h"
#include "game/match/KDX_PlayerHandler.h"
#include "tests/support/TestWorld.h"

namespace {

using Bot = HighwayAutopilot;

Bot::Self Truck(float x) {
    Bot::Self s;
    s.x = x;
    s.speed = 25;
    s.halfWidth = 0.95f;
    s.halfLength = 2.4f;
    s.energy = 50;
    return s;
}

Bot::Mover Car(float x, float z) {
    Bot::Mover m;
    m.x = x;
    m.z = z;
    m.halfWidth = 0.9f;
    m.halfLength = 2.2f;
    m.speed = 15;
    return m;
}

// The line that shaves past the left side of a car in the right-hand lane.
constexpr float kRightLane = 5.25f, kNextLane = 1.75f;
const float kShaveLine = kRightLane - 0.9f - 0.95f - Bot::kShaveGap;

TEST(HighwayAutopilot, AShaveWithAnotherCarLevelOnItsLineIsClosed) {
    struct Case {
        const char* what;
        float otherZ;  // the car in the next lane, whose side the shave line runs over
        bool open;
    };
    for (const Case& c : {Case{"level with the shaved car", 40, false}, Case{"just past it", 48, false},
                          Case{"well beyond it", 100, true}}) {
        SCOPED_TRACE(c.what);
        const std::vector<Bot::Mover> movers = {Car(kRightLane, 40), Car(kNextLane, c.otherZ)};
        const Bot::Choice choice = Bot::Score(Truck(kShaveLine), movers, {}, kShaveLine, 0, Bot::kCruiseSpeed);
        if (c.open) {
            EXPECT_TRUE(std::isfinite(choice.score));
            EXPECT_GE(choice.speed, Bot::kMinShaveSpeed);
        } else {
            EXPECT_EQ(choice.score, -INFINITY) << "a closed line must never win";
        }
    }
}

TEST(HighwayAutopilot, ABatteryIsWorthLessTheFartherItLiesFromTheLine) {
    const Bot::Self truck = Truck(-1.75f);
    auto score = [&](float offset) {
        return Bot::Score(truck, {}, {{-1.75f + offset, 60, true}}, -1.75f, -1, Bot::kCruiseSpeed).score;
    };
    const float none = Bot::Score(truck, {}, {}, -1.75f, -1, Bot::kCruiseSpeed).score;
    EXPECT_GT(score(0), none);
    EXPECT_EQ(score(1.0f), score(0)) << "surely taken";
    EXPECT_LT(score(1.3f), score(1.0f));
    EXPECT_GT(score(1.3f), none) << "fades, does not drop at once";
    EXPECT_EQ(score(1.6f), none) << "out of reach";
    EXPECT_NEAR(score(1.29f), score(1.3f), 0.05f * (score(0) - none)) << "a centimetre changes little";
}

// The player is kept between frames; a kept one that is hidden, destroyed or gone with its scene
// must not be driven on (a scene load destroys it like any other).
TEST(HighwayAutopilot, TheKeptPlayerIsDroppedOnceHiddenDestroyedOrUnloaded) {
    testing_support::TestWorld world{testing_support::WorldOptions{.registerContent = false}};
    eng::Engine& engine = world.engine();
    engine.AddSceneToBuild("road", [](eng::Scene& scene) {
        scene.CreateGameObject("First").AddComponent<KDX_PlayerHandler>();
        scene.CreateGameObject("Second").AddComponent<KDX_PlayerHandler>();
        scene.CreateGameObject("Bot").AddComponent<Bot>();
    });
    world.LoadScene(0);
    auto named = [&](const char* name) { return engine.FindByName(name)->GetComponent<KDX_PlayerHandler>(); };
    Bot& bot = *engine.FindObjectOfType<Bot>();
    KDX_PlayerHandler* first = named("First");
    KDX_PlayerHandler* second = named("Second");
    EXPECT_EQ(bot.Player(), first);
    first->gameObject().SetActive(false);
    EXPECT_EQ(bot.Player(), second) << "hidden";
    first->gameObject().SetActive(true);
    EXPECT_EQ(bot.Player(), second) << "kept while it stays shown";
    eng::Destroy(second->gameObject());
    EXPECT_EQ(bot.Player(), first) << "being destroyed";
    world.RunFrames(1);
    EXPECT_EQ(bot.Player(), first);

    eng::Destroy(first->gameObject());
    world.RunFrames(1);
    EXPECT_EQ(bot.Player(), nullptr) << "none left";
}

}  // namespace
