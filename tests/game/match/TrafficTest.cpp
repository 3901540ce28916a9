// The highway traffic: the pool that builds and recycles the cars, and the driver of each car.
#include <cmath>
#include <set>

#include "engine/core/Time.h"
#include "game/match/KDX_BoundsExtension.h"
#include "tests/game/match/HighwayFixture.h"

using namespace match_test;
using Car = KDX_TrafficCarController;

namespace {

TEST_F(HighwayTest, PoolBuildsEveryTemplateCopyHiddenAndLitOnlyAtNight) {
    // Template order decides pool order: two copies of A, then one of B, which makes the three
    // names below. The second pass builds the pool again at night, so each car is expected to have
    // had exactly one EnableLights message, and by day none.
    eng::PrefabRef a = TrafficCarPrefab("A", 10), b = TrafficCarPrefab("B", 20);
    for (bool isNight : {false, true}) {
        night = isNight;
        templates = {{a, 2}, {b, 1}};
        PlayHighway();
        ASSERT_EQ(pool()._trafficCars.size(), 3u);
        const char* names[] = {"A(Clone)", "A(Clone)", "B(Clone)"};
        for (std::size_t i = 0; i < 3; ++i) {
            Car& c = car(i);
            // Freshly built cars wait hidden, so the tests below switch on the ones they want on
            // the road.
            EXPECT_EQ(c.gameObject().name(), names[i]);
            EXPECT_FALSE(c.gameObject().activeSelf());
            EXPECT_EQ(c.GetComponent<MessageLog>()->Count("EnableLights"), isNight ? 1 : 0);
            EXPECT_EQ(c.headlightsOn, isNight);
        }
    }
}

TEST_F(HighwayTest, TheSpawnHandsThePlayerToThePools) {
    PlayHighway();
    EXPECT_EQ(pool().playerVehicle.get(), &vehicle().transform());
    EXPECT_EQ(coins().playerVehicle.get(), &vehicle().transform());
    EXPECT_EQ(Pref(keys::kTotalHighwayPlays), 1);
}

TEST_F(HighwayTest, NothingMovesBeforeThePlayerIsKnown) {
    templates = {{TrafficCarPrefab("A", 10), 1}};
    PlayHighway();
    // Without a player the pool has no window to measure from, so it must leave even an active car
    // where it stands.
    pool().playerVehicle = nullptr;
    Car& c = car(0);
    c.gameObject().SetActive(true);
    c.transform().setPosition({0, 0, 500});
    world.RunFrames(1);
    EXPECT_NEAR(c.transform().position().z, 500, 0.5f);  // it drove a little, nobody moved it
}

// Player at z = 100: a car more than 15 m behind or 150 m ahead is brought back into the window,
// on a lane, facing +z, 50 to 149 m ahead; the cars inside the window stay where they are.
TEST_F(HighwayTest, CarsOutsideTheWindowAreRecycledOntoALaneAhead) {
    templates = {{TrafficCarPrefab("A", 10), 4}};
    PlayHighway();
    // With the player at 100 the window runs from 85 to 250, both ends included: 85 is exactly 15
    // m behind and stays, 84 is 16 m behind and goes; 250 is exactly 150 m ahead and stays, 251
    // goes.
    struct Case {
        float z;
        bool recycled;
    } cases[] = {{84, true}, {85, false}, {251, true}, {250, false}};
    pool().playerVehicle = nullptr;  // placed by hand first
    for (std::size_t i = 0; i < 4; ++i) {
        car(i).gameObject().SetActive(true);
        // The yaw of 0.3 rad gives recycling something to undo; a car that already faced ahead
        // would pass the rotation check below even if its rotation were never touched.
        car(i).transform().SetPositionAndRotation({kLaneX[i], 0, cases[i].z},
                                                  glm::angleAxis(0.3f, glm::vec3(0, 1, 0)));
    }
    PlayerAt(100);
    pool().playerVehicle = &vehicle().transform();
    // Called directly rather than by running a frame, so the cars have no time to drive and the
    // kept ones can be compared with their exact starting z.
    pool().AnimateTraffic();
    for (std::size_t i = 0; i < 4; ++i) {
        Car& c = car(i);
        glm::vec3 p = c.transform().position();
        if (!cases[i].recycled) {
            EXPECT_FLOAT_EQ(p.z, cases[i].z) << "car at " << cases[i].z;
            continue;
        }
        EXPECT_GE(p.z, 150) << "car from " << cases[i].z;
        EXPECT_LE(p.z, 249);
        EXPECT_FLOAT_EQ(p.x, kLaneX[c.currentLine]);
        // A quaternion and its negative are the same rotation, hence the absolute value. A car
        // left at its 0.3 rad yaw would give cos(0.15), about 0.989, and fail.
        EXPECT_NEAR(std::abs(glm::dot(c.transform().rotation(), glm::quat(1, 0, 0, 0))), 1, 1e-5f);
        // Recycling restarts the protection time, so a newly placed car ignores hits at first.
        EXPECT_EQ(c.spawnProtection, 0);
    }
}

TEST_F(HighwayTest, ARecycledCarLandingOnAnotherIsHidden) {
    templates = {{TrafficCarPrefab("A", 10), 2}};
    PlayHighway();
    pool().playerVehicle = nullptr;
    Car& parked = car(0);
    Car& moved = car(1);
    parked.gameObject().SetActive(true);
    parked.transform().setPosition({0, 0, 100});
    // Every lane at the same z: a car realigned onto the parked one's box hides; elsewhere it shows.
    pool().lines.resize(1);
    // With a single lane on the parked car's x, only z can keep the two cars apart. The player at
    // 0 puts the moved car 50 to 149 m ahead, on either side of the parked one at 100.
    pool().lines[0]->setPosition({0, 0, 0});
    PlayerAt(0);
    pool().playerVehicle = &vehicle().transform();
    for (int tries = 0; tries < 40; ++tries) {
        pool().ReAlignTraffic(moved);
        float gap = std::abs(moved.transform().position().z - 100);
        // Two look-ahead boxes of 17.6 m overlap when the fronts are closer than that.
        bool overlaps = KDX_BoundsExtension::ContainBounds(moved.triggerCollider->transform(),
                                                           moved.triggerCollider->bounds(),
                                                           parked.triggerCollider->bounds());
        // The expectation comes from the same bounds test, so this checks that visibility agrees
        // with it. The two fixed limits below hold independently of it: closer than 5 m must hide,
        // farther than 30 m must show.
        EXPECT_EQ(moved.gameObject().activeSelf(), !overlaps) << "gap " << gap;
        if (gap < 5) {
            EXPECT_FALSE(moved.gameObject().activeSelf());
        }
        if (gap > 30) {
            EXPECT_TRUE(moved.gameObject().activeSelf());
        }
    }
}

TEST(BoundsExtension, ThePointOfTheTargetNearestTheOriginMustLieInside) {
    eng::Bounds box{{0, 0, 0}, {1, 1, 1}};
    // The last two numbers of a box are half sizes. A target centred at x = 2.5 with half width
    // 1.5 has its nearest point at 1.0, just on the box's face, and counts as inside; at 2.5001
    // that point is 1.0001 and falls outside. At z = -3 it is -2, also outside.
    struct Case {
        glm::vec3 targetCentre;
        bool contained;
    } cases[] = {{{0, 0, 0}, true}, {{2.5f, 0, 0}, true}, {{2.5001f, 0, 0}, false}, {{0, 0, -3}, false}};
    eng::Engine engine;
    eng::GameObject& origin = eng::GameObject::Create("origin");
    for (const Case& c : cases)
        EXPECT_EQ(KDX_BoundsExtension::ContainBounds(origin.transform(), box, {c.targetCentre, {1.5f, 1, 1}}),
                  c.contained)
            << c.targetCentre.x << "," << c.targetCentre.z;
}

// ---- the driver

TEST(TrafficDriver, DesiredSpeedFollowsTheGapToTheCarAhead) {
    // The speed rises linearly from zero at a 10 m gap to the top speed at 60 m and is clamped
    // beyond both ends. For a gap of 50 and a top speed of 20: (50 - 10) / 50 * 20 = 16.
    struct Case {
        float gap, top, expected;
    } cases[] = {{35, 20, 10}, {5, 20, 0}, {10, 20, 0}, {70, 20, 20}, {50, 20, 16}, {60, 20, 20}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Car::DesiredSpeedFor(c.gap, c.top), c.expected) << c.gap;
}

TEST_F(HighwayTest, LookAheadBoxStartsAtTheRearAndReachesThreeLengthsAhead) {
    templates = {{TrafficCarPrefab("A", 10), 1}};
    PlayHighway();
    Car& c = car(0);
    c.gameObject().SetActive(true);
    c.transform().setPosition({0, 0, 100});
    // The car is 1.8 m wide and 4.4 m long. At z = 100 its box runs from the rear bumper at 97.8
    // to 115.4, which is 17.6 m or four lengths: the car itself plus three ahead.
    eng::Bounds b = c.triggerCollider->bounds();
    EXPECT_NEAR(b.size().x, 0.98f * 1.8f, 1e-4f);
    EXPECT_NEAR(b.size().z, 4 * 4.4f, 1e-4f);
    EXPECT_NEAR(b.min().z, 100 - 2.2f, 1e-4f);
    EXPECT_NEAR(b.max().z, 100 + 2.2f + 3 * 4.4f, 1e-4f);
    EXPECT_TRUE(c.triggerCollider->isTrigger);
    EXPECT_EQ(c.triggerCollider->gameObject().layer(), kVolumeLayer);
    EXPECT_EQ(c.gameObject().layer(), kTrafficLayer);
    EXPECT_EQ(c.bodyCollider.get(), c.GetComponent<eng::BoxCollider>());
}

TEST_F(HighwayTest, EachRecyclingDrawsATopSpeedFromOnceToOneAndAHalfTimesTheBase) {
    templates = {{TrafficCarPrefab("A", 10), 1}};
    PlayHighway();
    Car& c = car(0);
    c.gameObject().SetActive(true);
    float lo = 100, hi = 0;
    for (int i = 0; i < 200; ++i) {
        // These three fields are spoilt before every message, so each round proves that
        // OnReAligned itself resets them.
        c.immobilized = true;
        c.changingLines = Car::ChangingLines::Left;
        c.distance = 12;
        c.gameObject().SendMessage("OnReAligned");
        lo = std::min(lo, c.maximumSpeed);
        hi = std::max(hi, c.maximumSpeed);
        ASSERT_FALSE(c.immobilized);
        ASSERT_EQ(c.changingLines, Car::ChangingLines::Straight);
        ASSERT_EQ(c.distance, 50);
    }
    EXPECT_GE(lo, 10);
    EXPECT_LE(hi, 15);
    // If the draws are uniform, each has a one in ten chance of landing in this lowest half metre
    // per second, so 200 draws practically cannot miss it.
    EXPECT_LT(lo, 10.5f);  // the whole range is used
    EXPECT_GT(hi, 14.5f);
    // The base speed must stay untouched, or repeated recycling would multiply one draw onto the
    // next.
    EXPECT_EQ(c._maximumSpeed, 10);
}

// A car placed alone on a lane, driving with the physics.
struct DriverTest : HighwayTest {
    // Puts the first car on the lane by hand and sends it OnReAligned, as recycling does. The
    // second copy stays hidden until a test switches it on.
    Car& Alone(int lane, float z = 200) {
        templates = {{TrafficCarPrefab("A", 20), 2}};
        PlayHighway();
        pool().playerVehicle = nullptr;  // the pool leaves the cars to the test
        Car& c = car(0);
        c.gameObject().SetActive(true);
        c.transform().setPosition({kLaneX[lane], 0, z});
        c.currentLine = lane;
        c.gameObject().SendMessage("OnReAligned");
        return c;
    }
};

TEST_F(DriverTest, ALaneChangeSignalsSteersAndEndsOnTheNextLane) {
    Car& c = Alone(1);
    world.RunSeconds(1);
    c.changingLines = Car::ChangingLines::Right;
    bool signalled = false;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            // Latched on each check, because the signal is off again once the change has ended.
            signalled |= c.signalsOn == Car::SignalsOn::Right;
            return c.changingLines == Car::ChangingLines::Straight;
        },
        10));
    EXPECT_TRUE(signalled);
    EXPECT_EQ(c.currentLine, 2);
    EXPECT_EQ(c.signalsOn, Car::SignalsOn::Off);
    EXPECT_GE(c.transform().position().x, kLaneX[2] - 0.5f);
    EXPECT_GT(c.rigid->velocity().z, 10);  // it kept driving ahead
}

TEST_F(DriverTest, AChangeTowardsALaneThatIsNotThereEndsAtOnceWithoutSignalling) {
    // Lanes are numbered 0 to 3 from left to right, so these are the two outer lanes, each
    // steering off the road.
    struct Case {
        int lane;
        Car::ChangingLines way;
    } cases[] = {{3, Car::ChangingLines::Right}, {0, Car::ChangingLines::Left}};
    for (const Case& k : cases) {
        Car& c = Alone(k.lane);
        c.changingLines = k.way;
        world.RunFrames(2);  // at least one physics step
        EXPECT_EQ(c.changingLines, Car::ChangingLines::Straight);
        EXPECT_EQ(c.signalsOn, Car::SignalsOn::Off);
        EXPECT_EQ(c.currentLine, k.lane);
    }
}

TEST_F(DriverTest, ACrashCountsOnlyAfterTheProtectionTimeAndStopsTheCarWithHazards) {
    Car& c = Alone(1);
    world.RunSeconds(0.3);
    c.OnHit();
    EXPECT_FALSE(c.immobilized);
    // The first hit came 0.3 s after OnReAligned and was ignored; this brings the total to 0.6 s,
    // past the protection time.
    world.RunSeconds(0.3);
    c.OnHit();
    EXPECT_TRUE(c.immobilized);
    EXPECT_EQ(c.signalsOn, Car::SignalsOn::All);
    world.RunSeconds(8);
    EXPECT_LT(c.rigid->velocity().z, 0.5f);
    // Every signal lamp blinks.
    int lit = 0;
    for (int f = 0; f < 60; ++f) {
        world.RunFrames(1);
        // Counts only frames with both lamps lit, so lamps blinking alternately would score
        // nothing. Between 20 and 40 of 60 frames means lit about half the time.
        lit += c.signalLights[0]->intensity > 0.5f && c.signalLights[1]->intensity > 0.5f;
    }
    EXPECT_GT(lit, 20);
    EXPECT_LT(lit, 40);
}

TEST_F(DriverTest, ACarSlowsBehindAnotherInItsBoxWithoutHittingIt) {
    Car& rear = Alone(1, 200);
    Car& front = car(1);
    front.gameObject().SetActive(true);
    // The rear car at 200 looks ahead to 215.4, and this car's tail is at 211.8, so it is inside
    // the box from the start.
    front.transform().setPosition({kLaneX[1], 0, 214});
    front.currentLine = 1;
    front.gameObject().SendMessage("OnReAligned");
    // Set after OnReAligned, which draws a new maximum speed and would overwrite it.
    front.maximumSpeed = 5;
    rear.maximumSpeed = 30;
    world.RunSeconds(3);
    EXPECT_LT(rear.distance, 50);
    EXPECT_TRUE(rear.brakingOn);
    EXPECT_FALSE(rear.immobilized);
    EXPECT_FALSE(front.immobilized);
    // The positions are a car's length apart or more, so the bodies have not touched.
    EXPECT_GT(front.transform().position().z - rear.transform().position().z, 4.4f);
}

TEST_F(HighwayTest, LampsGlowByNightAndWithTheBrakesOnly) {
    // The brake lamp doubles as a tail lamp, at 0.3 by night, and braking raises it to 1 by day or
    // night; the headlamps depend on the night alone.
    struct Case {
        bool night, braking;
        float head, brake;
    } cases[] = {{false, false, 0, 0}, {true, false, 0.5f, 0.3f}, {false, true, 0, 1}, {true, true, 0.5f, 1}};
    for (const Case& k : cases) {
        night = k.night;
        templates = {{TrafficCarPrefab("A", 10), 1}};
        PlayHighway();
        pool().playerVehicle = nullptr;
        Car& c = car(0);
        c.gameObject().SetActive(true);
        c.transform().setPosition({0, 0, 300});
        c.gameObject().SendMessage("OnReAligned");
        for (int f = 0; f < 120; ++f) {
            // Written again before every frame, since the car updates its own distance while
            // driving. A gap of 30 makes it brake, 50 does not.
            c.distance = k.braking ? 30.0f : 50.0f;
            world.RunFrames(1);
        }
        EXPECT_NEAR(c.headLights[0]->intensity, k.head, 1e-3f) << k.night << k.braking;
        EXPECT_NEAR(c.brakeLights[0]->intensity, k.brake, 1e-3f) << k.night << k.braking;
        EXPECT_EQ(c.headLights[0]->cullingMask, 0u);  // glow only
    }
}

TEST_F(HighwayTest, WithLensFlaresOffNoTrafficLampShowsAFlare) {
    // The pass with flares on comes first and finds four, which shows that the zero in the second
    // pass is the setting's doing.
    for (int setting : {1, 0}) {
        eng::Prefs::setInt(keys::kLensFlares, setting);
        templates = {{TrafficCarPrefab("A", 10), 1}};
        PlayHighway();
        int flares = 0;
        // The argument includes inactive objects, needed because the car is still hidden after the
        // pool is built.
        for (auto* l : car(0).gameObject().GetComponentsInChildren<eng::Light>(true))
            flares += l->flare != nullptr;
        EXPECT_EQ(flares, setting ? 4 : 0);
    }
}

}  // namespace
