// The chase camera's jolt on crashes and hard landings: which knocks set it off, how far and how
// long it moves the view, and that it settles back exactly where the camera sat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/match/CrashJolt.h"
#include "game/util/CameraShake.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

constexpr double kStep = 0.02;               // one physics step a frame
const glm::vec3 kCameraSeat{0, 0.3f, 0.1f};  // the camera's place on its rig

// Builds a camera under a rig, with the jolt on the rig and the shake on the camera. The world is
// made without the game's content, so nothing else moves the view. Body() must be called before
// the jolt has a truck to watch.
struct CrashJoltTest : ::testing::Test {
    TestWorld world{{.registerContent = false}};
    CrashJolt* jolt = nullptr;
    eng::GameObject* cam = nullptr;
    eng::GameObject* truck = nullptr;

    CrashJoltTest() {
        eng::Engine& e = world.engine();
        e.AddSceneToBuild("empty", [](eng::Scene&) {});
        e.LoadSceneNow(0);
        eng::GameObject& rig = eng::GameObject::Create("vehicleCamera");
        cam = &eng::GameObject::Create("Main Camera");
        cam->transform().SetParent(&rig.transform(), false);
        cam->transform().setLocalPosition(kCameraSeat);
        auto& shake = cam->AddComponent<CameraShake>();
        // The shake starts disabled, the state in which the tests also expect to find it after a
        // jolt has ended.
        shake.setEnabled(false);
        jolt = &rig.AddComponent<CrashJolt>();
        jolt->shake = &shake;
    }
    // Makes a new truck and points the jolt at it. An earlier truck is not removed, so a test that
    // calls this repeatedly has to destroy the old one itself.
    eng::Rigidbody& Body(bool gravity) {
        truck = &eng::GameObject::Create("truck");
        auto& body = truck->AddComponent<eng::Rigidbody>();
        body.useGravity = gravity;
        body.mass = 1500;
        truck->AddComponent<eng::BoxCollider>().size = {2, 1.5f, 4};
        jolt->body = &body;
        return body;
    }
    CameraShake& shake() { return *jolt->shake; }
    // Measures from the seat, so zero means the camera is exactly where it was placed.
    glm::vec3 Offset() { return cam->transform().localPosition() - kCameraSeat; }
};

TEST_F(CrashJoltTest, OnlyARealKnockJoltsAndAHarderOneJoltsHarder) {
    struct Case {
        const char* what;
        std::function<glm::vec3(int)> velocity;  // m/s on physics step i; the knock comes at step 30
        float strength;                          // the jolt's share at the knock; 0 for none
    };
    // Gives the first velocity up to step 29 and the second from step 30 on, so the whole change
    // falls into one physics step.
    auto before = [](int i, glm::vec3 a, glm::vec3 b) { return i < 30 ? a : b; };
    // What counts is how much the velocity changes in a short time, not how fast the truck goes.
    // Braking takes off 0.16 m/s per step, the bump adds 1.5 and the soft landing 2.5, none of
    // which may jolt. The hard landing changes it by 9 and the slower wall by 11.
    const Case cases[] = {
        {"cruising at 20 m/s", [](int) { return glm::vec3(0, 0, 20); }, 0},
        {"braking hard, 8 m/s2", [](int i) { return glm::vec3(0, 0, 20 - 0.16f * float(i)); }, 0},
        {"a bump in the trail", [&](int i) { return i == 30 ? glm::vec3(0, 1.5f, 15) : glm::vec3(0, 0, 15); },
         0},
        {"landing softly from a small drop",
         [&](int i) {
             return before(i, {0, -2.5f, 10}, {0, 0, 10});
         },
         0},
        {"landing hard from a jump",
         [&](int i) {
             return before(i, {0, -9, 10}, {0, 0, 10});
         },
         0.64f},
        {"into a wall at 40 km/h",
         [&](int i) {
             return before(i, {0, 0, 11}, {0, 0, 0});
         },
         0.79f},
        {"into a wall at 90 km/h",
         [&](int i) {
             // The truck bounces back at 2 m/s, so the change is 27 m/s, more than twice that of
             // the slower crash, yet the share stops at 1.
             return before(i, {0, 0, 25}, {0, 0, -2});
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Rigidbody& body = Body(false);
        float share = 0;
        glm::vec3 reach{0};
        for (int i = 0; i < 60; ++i) {
            // The velocity is forced before every step, the first included, so a truck that is
            // already moving when the jolt first sees it must not count as a knock.
            body.setVelocity(c.velocity(i));
            world.engine().RunFrames(1, kStep);
            // Read only while a jolt is running, which keeps the last share seen. It stays 0 if no
            // jolt ever starts.
            if (jolt->strength() > 0) share = jolt->share();
            // Keeps the largest movement on each axis separately, because the limits below are set
            // per axis.
            reach = glm::max(reach, glm::abs(Offset()));
        }
        EXPECT_NEAR(share, c.strength, 0.02f);
        EXPECT_LE(reach.x, CrashJolt::kBigRadius + CrashJolt::kSmallRadius) << "a jolt, not a blur";
        EXPECT_LE(reach.y, CrashJolt::kBigRadius + CrashJolt::kSmallRadius);
        EXPECT_EQ(reach.z, 0) << "the view never moves along its own line of sight";
        if (c.strength > 0) {
            EXPECT_GT(reach.x + reach.y, 0.02f) << "the view really moves";
        }
        // A jolt is over within its time, and the camera is back on its seat.
        world.engine().RunFrames(int(CrashJolt::kDuration / kStep) + 2, kStep);
        // The frames just run cover the full duration plus two, which makes up for the fraction
        // lost when it is cut to whole steps.
        EXPECT_EQ(jolt->strength(), 0);
        EXPECT_FALSE(shake().enabled());
        // The comparison is exact. The camera has to be put back on its seat, since even a tiny
        // remainder would add up from jolt to jolt.
        EXPECT_EQ(Offset(), glm::vec3(0));
        eng::Destroy(*truck);
        world.engine().RunFrames(1, kStep);
    }
}

// The jolt is under way when the time scale drops to zero. It must not freeze there and leave the
// camera off its seat.
TEST_F(CrashJoltTest, ACrashThatEndsTheRunStillSettlesWhileTheGameStands) {
    eng::Rigidbody& body = Body(false);
    for (int i = 0; i < 10; ++i) {
        // Eight steps at 20 m/s and then two at a standstill, so the jolt has only just begun when
        // the game stops.
        body.setVelocity({0, 0, i < 8 ? 20.0f : 0.0f});
        world.engine().RunFrames(1, kStep);
    }
    ASSERT_GT(jolt->strength(), 0);
    eng::Time::setTimeScale(0);  // the game-over panel stops the game
    // These 40 frames make 0.8 s, during which no game time passes. The jolt can end only if it
    // counts unscaled time.
    world.engine().RunFrames(40, kStep);
    // The time scale is global, so it is set back before the checks.
    eng::Time::setTimeScale(1);
    EXPECT_EQ(jolt->strength(), 0);
    EXPECT_EQ(Offset(), glm::vec3(0));
}

// Uses real gravity and contact in place of forced velocities, so the landing takes whatever
// number of steps physics gives it.
TEST_F(CrashJoltTest, ADropOntoTheGroundJoltsOnceAndRestingDoesNot) {
    eng::GameObject& ground = eng::GameObject::Create("ground");
    auto& floor = ground.AddComponent<eng::BoxCollider>();
    floor.size = {50, 1, 50};
    floor.center = {0, -0.5f, 0};
    Body(true);
    truck->transform().setPosition({0, 4, 0});  // about 3 m of fall: 7.7 m/s at the ground
    int jolts = 0;
    bool jolting = false;
    for (int i = 0; i < 200; ++i) {  // four seconds: the fall, the landing, then standing still
        world.engine().RunFrames(1, kStep);
        // Counts the moments at which a jolt begins, not the frames it lasts, so a long one adds 1
        // and a second one during rest would be noticed.
        if (jolt->strength() > 0 && !jolting) ++jolts;
        jolting = jolt->strength() > 0;
    }
    EXPECT_EQ(jolts, 1);
    // At rest the knock does not read zero: holding the truck up against gravity for 0.1 s is
    // worth about 0.98 m/s. The threshold for a jolt has to stay above that, or a parked truck
    // would shake the view.
    EXPECT_NEAR(jolt->lastKnock(), 9.81f * 0.1f, 0.05f) << "standing still, only the ground's support";
}

}  // namespace
