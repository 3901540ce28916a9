// The haul and traffic levels in the real gameplay scene with the real pickup: a trailer hitched
// on contact, AI traffic that waits for the truck, a crate that stays on the bed only when driven
// gently, and the night course. Each is driven with the input axes as a player would.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/scenes/CareerLevels.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/ui/Slider.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/PathFollower.h"
#include "game/levels/Lighting.h"
#include "game/levels/TrailerOnOff.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/levels/CareerFixture.h"

namespace {

struct HaulLevelTest : levels_test::CareerLevelTest {
    HaulLevelTest() { eng::Prefs::setInt(keys::kUnlockLevels, 14); }
    eng::GameObject& level() { return Named("CareerLevel:" + std::to_string(index)); }
    // The truck's position in the level's frame.
    glm::vec3 Here() { return level().transform().InverseTransformPoint(vehicle().transform().position()); }
    bool Won() { return Active("gamewinCanvas"); }
    bool Failed() { return Active("gameoverCanvas"); }
    bool Over() { return Won() || Failed(); }
    void Axis(const char* axis, float v) { world.engine().input().SetAxis(axis, v); }

    // Loads level `n`, starts the engine and puts the selector in D.
    void Start(int n, const std::string& scene = "gameplay") {
        index = n;
        eng::Prefs::setInt(keys::kLevelIndex, n);
        eng::Prefs::setString(keys::kSceneIndex, scene);
        Play(scene);
        world.RunSeconds(1);
        world.Click("startenginebutton");
        world.RunFrames(1);
        eng::Deref(Named("gearSlider").GetComponent<eng::Slider>()).setValue(0);
    }

    // Steers for (x, z) of the level's frame at about `speed` m/s, until the truck is within
    // `reach` of it or the level ends; false when it did not get there in `seconds`.
    bool DriveTo(float x, float z, float speed, float reach = 2, double seconds = 40) {
        const bool there = world.RunUntil(
            [&] {
                if (Over()) return true;
                const glm::vec3 at = Here();
                const glm::vec2 to{x - at.x, z - at.z};
                if (glm::length(to) < reach) return true;
                const glm::vec3 fwd =
                    level().transform().InverseTransformDirection(vehicle().transform().forward());
                const float error = std::atan2(to.x, to.y) - std::atan2(fwd.x, fwd.z);
                const float wrapped = std::remainder(error, 2 * float(M_PI));
                Axis("Horizontal", std::clamp(wrapped * 2.5f, -1.0f, 1.0f));
                const float v = car().speed() / 3.6f;
                Axis("Vertical", v < speed ? std::clamp((speed - v) * 0.6f, 0.15f, 1.0f) : 0);
                return false;
            },
            seconds);
        Axis("Horizontal", 0);
        return there;
    }
    void Stop(double seconds) {
        Axis("Vertical", 0);
        Axis("Horizontal", 0);
        world.RunSeconds(seconds);
    }

    int index = 0;
};

// Level 5: the loose trailer in the rock gap is swapped for the one behind the truck on contact;
// from then on a rock against the towed trailer ends the run as it would against the cab.
TEST_F(HaulLevelTest, TrailerHitchesOnContactAndARockAgainstItFailsTheLevel) {
    Start(5);
    eng::GameObject& loose = Named("Trailer:trailer");
    eng::GameObject* towed = &Named("towedTrailer");
    EXPECT_EQ(vehicle().GetComponent<TrailerOnOff>()->Trailer.get(), towed);
    EXPECT_TRUE(loose.activeSelf());
    EXPECT_FALSE(towed->activeSelf());

    ASSERT_TRUE(DriveTo(0, 32, 4));
    EXPECT_FALSE(loose.activeSelf()) << "picked up";
    EXPECT_TRUE(towed->activeSelf());
    EXPECT_EQ(towed->transform().parent(), &vehicle().transform());
    EXPECT_LT(towed->transform().localPosition().z, -4) << "behind the truck";
    EXPECT_FALSE(Over());

    Stop(1);
    Box("boulder", towed->transform().position(), {1, 1, 1}, "Enviroment");
    world.RunFrames(3);
    EXPECT_TRUE(Failed());
    EXPECT_TRUE(world.log().Contains("Level fail"));
    EXPECT_EQ(Pref(keys::kPlayerCoins), kCoins);
}

// The AI cars of one "traffic" piece, by the piece's object name.
std::vector<eng::PathFollower*> Loop(const std::string& piece) {
    std::vector<eng::PathFollower*> cars;
    for (eng::PathFollower* f : eng::FindObjectsOfType<eng::PathFollower>())
        if (f->transform().parent()->gameObject().name() == piece) cars.push_back(f);
    return cars;
}

// Level 7: a car waits while the truck stands in front of it, the car behind queues up behind
// that one, and both drive on once the truck has gone.
TEST_F(HaulLevelTest, TrafficWaitsForTheTruckAndTheCarBehindQueues) {
    index = 7;
    eng::Prefs::setInt(keys::kLevelIndex, 7);
    Play();
    world.RunSeconds(1);  // the truck is frozen until the start button: it stays where it is put
    std::vector<eng::PathFollower*> loop = Loop("Traffic:2");
    ASSERT_EQ(loop.size(), 3u);
    eng::PathFollower& front = *loop[0];
    eng::PathFollower& behind = *loop[2];  // a third of the loop behind the front car
    const float length = front.length();
    auto gap = [&] { return std::fmod(front.distance - behind.distance + 2 * length, length); };

    vehicle().transform().setPosition(front.PointAt(front.distance + 4) + glm::vec3(0, 0.6f, 0));
    world.RunFrames(3);
    ASSERT_TRUE(front.paused());
    const float held = front.distance;
    EXPECT_FALSE(behind.paused());
    ASSERT_TRUE(world.RunUntil([&] { return behind.paused(); }, 20)) << "gap " << gap();
    EXPECT_EQ(front.distance, held);
    // Car lengths 4.2 m, the stop volume 2 m off the bumper and 6 m long.
    EXPECT_LT(gap(), 4.2f + 2 + 6 + 0.5f) << "stopped by the car ahead, not before";
    EXPECT_GT(gap(), 4.2f + 2) << "and short of it";
    EXPECT_FALSE(Over());

    vehicle().transform().setPosition(level().transform().TransformPoint({0, 0.6f, 0}));
    world.RunFrames(3);
    EXPECT_FALSE(front.paused());
    EXPECT_TRUE(world.RunUntil([&] { return !behind.paused(); }, 5));
    world.RunSeconds(1);
    EXPECT_GT(front.distance, held + 5);
}

// Level 13: the trailer in tow holds a car up as the truck does, so the rig crosses whole.
TEST_F(HaulLevelTest, TrafficWaitsForTheTowedTrailerToo) {
    index = 13;
    eng::Prefs::setInt(keys::kLevelIndex, 13);
    Play();
    world.RunSeconds(1);  // the truck waits frozen at the start, far from the tracks
    std::vector<eng::PathFollower*> loop = Loop("Traffic:16");
    ASSERT_FALSE(loop.empty());
    eng::PathFollower& car = *loop[0];
    eng::GameObject& towed = Named("towedTrailer");
    towed.SetActive(true);  // as if hitched
    towed.transform().setPosition(car.PointAt(car.distance + 6) +
                                  glm::vec3(0, 1, 0));  // stretched out in front of a car
    world.RunFrames(3);
    EXPECT_TRUE(car.paused());
    towed.transform().setPosition(car.PointAt(car.distance + 6) + glm::vec3(0, 30, 0));  // lifted clear
    world.RunFrames(3);
    EXPECT_FALSE(car.paused());
}

// Level 7: driving straight over the crossing without waiting puts the cab into a passing car.
TEST_F(HaulLevelTest, DrivingAcrossWithoutWaitingMeetsACar) {
    Start(7);
    DriveTo(0, 100, 6, 2, 40);
    ASSERT_TRUE(Failed());
    EXPECT_GT(Here().z, 14);
    EXPECT_LT(Here().z, 40) << "at the first track";
    EXPECT_EQ(Pref(keys::kPlayerCoins), kCoins);
}

// Level 8: the crate rides loose; at a walk it stays aboard to the finish, at a trot the ridges
// throw it and the level ends with the crate handed over to the environment where it fell.
TEST_F(HaulLevelTest, TheCrateStaysAboardOnlyWhenDrivenGently) {
    for (auto [speed, keeps] : {std::pair{2.5f, true}, std::pair{6.0f, false}}) {
        eng::Prefs::setInt(keys::kPlayerCoins, kCoins);
        Start(8);
        eng::GameObject& holder = Named("loadHolder");
        ASSERT_EQ(holder.transform().parent(), &vehicle().transform());
        DriveTo(0, 100, speed, 2, 90);
        ASSERT_TRUE(Over()) << speed;
        EXPECT_EQ(Won(), keeps) << speed;
        if (keeps) {
            EXPECT_EQ(holder.transform().parent(), &vehicle().transform()) << speed;
            EXPECT_EQ(Pref(keys::kPlayerCoins), kCoins + 250) << speed;
        } else {
            eng::GameObject* world_ = eng::GameObject::FindWithTag("Enviroment");
            ASSERT_NE(world_, nullptr);
            EXPECT_EQ(holder.transform().parent(), &world_->transform()) << "handed over to the environment";
            EXPECT_LT(Named("load").transform().position().y, 1) << "on the ground";
            EXPECT_EQ(Pref(keys::kPlayerCoins), kCoins) << speed;
        }
    }
}

// Level 9 is dark even in the day scene: a dim moon, the finish lamps lit, the truck's headlights
// on and the beacons pulsing. Level 8 beside it keeps the day.
TEST_F(HaulLevelTest, TheNightCourseIsDarkWithLampsBeaconsAndHeadlights) {
    for (auto [n, night] : {std::pair{8, false}, std::pair{9, true}}) {
        Start(n);
        world.RunFrames(2);
        eng::GameObject& lamps = eng::Deref(level().transform().Find("finishLamps")).gameObject();
        EXPECT_EQ(lamps.activeSelf(), night) << n;
        EXPECT_EQ(car().lowBeamHeadLightsOn, night) << n;
        float sun = 0;
        for (eng::Light* l : eng::FindObjectsOfType<eng::Light>())
            if (l->type == eng::Light::Type::Directional) sun = std::max(sun, l->intensity);
        if (night)
            EXPECT_LE(sun, 0.08f);
        else
            EXPECT_GE(sun, 0.3f);
    }
    std::vector<Lighting*> beacons = eng::FindObjectsOfType<Lighting>();
    ASSERT_GE(beacons.size(), 10u);
    eng::Light& lamp = eng::Deref(beacons.front()->GetComponent<eng::Light>());
    float low = lamp.intensity, high = lamp.intensity;
    for (int f = 0; f < 180; ++f) {
        world.RunFrames(1);
        low = std::min(low, lamp.intensity);
        high = std::max(high, lamp.intensity);
    }
    EXPECT_LE(low, beacons.front()->minLight + 0.05f);
    EXPECT_GE(high, beacons.front()->maxLight);
}

}  // namespace
