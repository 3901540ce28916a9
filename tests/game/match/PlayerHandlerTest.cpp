// The player vehicle's rules: energy, over-speed bonus, near misses and combos, pickups and zones,
// the crash rule, and the coins paid when the vehicle leaves play.
#include "engine/ui/Text.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using GT = KDX_GameplayHandler::GameType;

namespace {

// Each test starts a match of a chosen type, gives the vehicle a speed with Drive or puts a box in
// its way, runs frames, and then reads the player's counters, the messages it sent and the stored
// coins. The counters feed one another: over-speed points collect apart and move into the total
// when the run ends, and the total becomes stored coins when the vehicle is disabled or its scene
// is left. Frames run at 60 a second, and the time scale is put back to 1 so that the expected
// amounts can be worked out by hand.
int TrafficLayer() {
    return eng::LayerMask::NameToLayer("TrafficCar");
}

// Takes the first text under the popup's viewport. With no popup it returns a marker string, so a
// failed comparison prints something readable instead of following a null pointer.
std::string Popup() {
    eng::GameObject* go = eng::GameObject::Find("KDX_Viewport");
    eng::Text* t = go ? go->GetComponentInChildren<eng::Text>() : nullptr;
    return t ? t->text : "<no popup>";
}

struct PlayerTest : MatchTest {
    void SetUp() override { eng::Time::setTimeScale(1); }
    // Plays at time scale 1, so a frame-clock second is a second of game time.
    void Start(GT type) {
        PlayType(type);
        // Starting a match sets its own faster time scale, so this has to come after PlayType.
        eng::Time::setTimeScale(1);
        if (type != GT::freeRoamMode) return;
        // The offroad scene holds the vehicle until its engine is started, as a player does.
        world.RunSeconds(0.6);
        world.Click("startenginebutton");
    }
};

TEST_F(PlayerTest, EnergyDrainsWithSpeedUpToTheFullRateAtSixty) {
    // The drain is 2 a second times speed over 60, with the ratio held at 1: 30 km/h gives 1, 60
    // gives 2, and 90 still gives 2.
    struct Case {
        float kmh, perSecond;
    } cases[] = {{0, 0}, {30, 1}, {60, 2}, {90, 2}};
    for (const Case& c : cases) {
        Start(GT::freeRoamMode);
        Drive(c.kmh);
        // Lets the player take in the new speed before the energy is noted, so the measured second
        // is wholly at that speed.
        world.RunFrames(1);
        float before = player().totalEnergy;
        world.RunSeconds(1);
        EXPECT_NEAR(before - player().totalEnergy, c.perSecond, 0.01f) << c.kmh << " km/h";
        EXPECT_NEAR(player().speed, c.kmh, 0.01f);
    }
}

TEST_F(PlayerTest, EmptyBatteryEndsTheMatchOnceAndPaysThePendingBonus) {
    Start(GT::freeRoamMode);
    Drive(90);
    world.RunSeconds(1);
    int bonus = player().overSpeedCoins;
    ASSERT_GT(bonus, 0);
    // At 2 a second this lasts 0.005 s, less than one frame, so the next frame empties it. The
    // rest of the second shows that the ending is not repeated.
    player().totalEnergy = 0.01f;
    world.RunSeconds(1);
    EXPECT_EQ(player().totalEnergy, 0);
    EXPECT_FALSE(handler().gameStarted);
    EXPECT_TRUE(menu().gameoverCanvas->activeSelf());
    EXPECT_EQ(player().totalCoins, bonus);  // the battery runs out before the frame's bonus grows
    EXPECT_EQ(player().overSpeedCoins, 0);
    EXPECT_EQ(messages().Count("DisableController"), 1);
    EXPECT_EQ(messages().Count("DisableEngine"), 1);
    EXPECT_EQ(world.log().Count("Game over called from here"), 1);
}

TEST_F(PlayerTest, ArenaNeverDrainsNorScoresSpeed) {
    Start(GT::arenaMode);
    Drive(90);
    world.RunSeconds(2);
    // In free roam the same two seconds would cost 4 energy and earn about 20 points.
    EXPECT_EQ(player().totalEnergy, 100);
    EXPECT_EQ(player().overSpeedCoins, 0);
    // The speed is still tracked, so the zero above does not come from a vehicle taken to be
    // standing.
    EXPECT_NEAR(player().speed, 90, 0.01f);
}

TEST_F(PlayerTest, OverSpeedRunIsPaidAndShownWhenTheSpeedDrops) {
    Start(GT::freeRoamMode);
    Drive(70);
    world.RunFrames(1);                      // the first frame at speed
    // With the frame before, 183 frames at 60 a second make 3.05 s, which at ten points a second
    // is 30.5.
    world.RunFrames(182);                    // 3.05 s at 70 km/h in all
    EXPECT_EQ(player().overSpeedCoins, 31);  // 30.5 rounded up
    EXPECT_EQ(player().totalCoins, 0);
    Drive(50);
    world.RunFrames(1);
    EXPECT_EQ(player().totalCoins, 31);
    EXPECT_EQ(player().overSpeedCoins, 0);
    // The exact amount is kept as a float beside the rounded one. Both must be cleared, or the
    // next run would carry on from 30.5.
    EXPECT_EQ(player().overSpeedCoinsFloat, 0);
    EXPECT_EQ(Popup(), "31");
}

TEST_F(PlayerTest, NearMissPointsGrowWithTheCombo) {
    // The values fit combo times 100 over 1.5 with the fraction dropped, held between 100 and
    // 2000: a combo of 1 would give 66 and is raised to 100, 4 gives 266, 30 gives exactly 2000
    // and 45 stays there.
    struct Case {
        int combo, points;
    } cases[] = {{1, 100}, {2, 133}, {3, 200}, {4, 266}, {30, 2000}, {45, 2000}};
    for (const Case& c : cases) EXPECT_EQ(KDX_PlayerHandler::NearMissPoints(c.combo), c.points) << c.combo;
}

// Parked traffic cars beside the lane the player drives along +z; each passes the left ray.
struct NearMissTest : PlayerTest {
    // The distance counts from where the vehicle is now, so cars are parked before driving off.
    // The box is 1.5 m wide and centred 1.8 m to the side, which leaves its near face 1.05 m from
    // the vehicle's centre line.
    void Park(const std::string& name, float aheadBy) {
        glm::vec3 p = vehicle().transform().position();
        Box(name, p + glm::vec3(-1.8f, kTestBodyLift, aheadBy), {1.5f, 1.5f, 4}, "Untagged", false,
            TrafficLayer());
    }
};

TEST_F(NearMissTest, PassingTrafficScoresCombosThatLapseAfterTwoSeconds) {
    Start(GT::highwayMode);
    Park("car1", 10);
    // At 80 km/h, about 22.2 m/s, the 30 m between the first two cars take some 1.35 s. The 110 m
    // to the third take nearly 5 s.
    Park("car2", 40);   // reached within 2 s of the first
    Park("car3", 150);  // well over 2 s later at 80 km/h
    Drive(80);
    world.RunUntil([&] { return player().nearMisses == 1; }, 2);
    EXPECT_EQ(player().totalCoins, 100);
    EXPECT_EQ(Popup(), "100");
    world.RunUntil([&] { return player().nearMisses == 2; }, 2);
    // The second miss is worth 133 on top of the first 100. The third, after the lapse, is worth
    // 100 again and brings 333.
    EXPECT_EQ(player().totalCoins, 233);
    EXPECT_EQ(player().combo, 2);
    world.RunUntil([&] { return player().nearMisses == 3; }, 8);
    EXPECT_EQ(player().combo, 1);
    // The best combo is kept when the running one falls back to 1.
    EXPECT_EQ(player().maxCombo, 2);
    EXPECT_EQ(player().totalCoins, 333);
}

TEST_F(NearMissTest, SlowPassOrOtherLayersScoreNothing) {
    Start(GT::highwayMode);
    Park("slow", 6);
    glm::vec3 p = vehicle().transform().position();
    Box("wall", p + glm::vec3(1.8f, kTestBodyLift, 30), {1.5f, 1.5f, 4});  // on the right, default layer
    Drive(55);
    world.RunSeconds(1.5f);
    // Makes sure the slow car, whose far end is 8 m ahead of the start, really was passed, so a
    // zero count is not just a drive that fell short.
    ASSERT_GT(vehicle().transform().position().z, p.z + 16);
    EXPECT_EQ(player().nearMisses, 0);
    // The slow pass must leave no remembered car behind, since the vehicle now speeds up.
    EXPECT_FALSE(player().currentTrafficCarNameLeft.has_value());
    // Now fast enough to score, the vehicle goes by the wall, which fails on its layer alone.
    Drive(80);
    world.RunSeconds(1.5f);
    EXPECT_EQ(player().nearMisses, 0);
}

TEST_F(PlayerTest, ArenaPassesScoreNoNearMiss) {
    Start(GT::arenaMode);
    glm::vec3 p = vehicle().transform().position();
    Box("car", p + glm::vec3(-1.8f, kTestBodyLift, 8), {1.5f, 1.5f, 4}, "Untagged", false, TrafficLayer());
    Drive(80);
    // One second at 80 km/h covers about 22 m, well past the car, so the pass does take place.
    world.RunSeconds(1);
    EXPECT_EQ(player().nearMisses, 0);
    EXPECT_EQ(player().totalCoins, 0);
}

TEST_F(PlayerTest, PickupsAreCollectedByTag) {
    struct Case {
        const char* tag;
        int points;
    } cases[] = {{"TwentyFiveCoins", 25},
                 {"FiftyCoins", 50},
                 {"HundredCoins", 100},
                 {"FiveHundredCoins", 500},
                 {"Untagged", 0}};
    for (const Case& c : cases) {
        Start(GT::freeRoamMode);
        // Placed on the vehicle itself, so contact comes within a few frames without driving.
        eng::GameObject& coin = Box("coin", vehicle().transform().position(), {1, 1, 1}, c.tag, true);
        world.RunFrames(3);
        EXPECT_EQ(player().totalCoins, c.points) << c.tag;
        EXPECT_EQ(coin.activeSelf(), c.points == 0) << c.tag;
        if (c.points) {
            EXPECT_EQ(Popup(), std::to_string(c.points));
        }
        EXPECT_TRUE(handler().gameStarted);
    }
}

TEST_F(PlayerTest, BatteryOverfillsUntilTheNextFrame) {
    Start(GT::freeRoamMode);
    player().totalEnergy = 99;
    // Kept far below the map and handed over directly, so physics cannot collect it too and no
    // frame runs before the check. 99 + 33 = 132; the limit of 100 is applied by the next frame.
    eng::GameObject& battery = Box("battery", {0, -50, 0}, {1, 1, 1}, "Battery", true);
    player().OnPickup(battery);
    EXPECT_EQ(player().totalEnergy, 132);
    EXPECT_FALSE(battery.activeSelf());
    world.RunFrames(1);
    EXPECT_EQ(player().totalEnergy, 100);
}

TEST_F(PlayerTest, DeadZoneAndMagicBoxEndTheMatch) {
    struct Case {
        const char* tag;
        int points;
    } cases[] = {{"DeadZone", 0}, {"MagicBox", 5000}};
    for (const Case& c : cases) {
        Start(GT::freeRoamMode);
        Box("zone", vehicle().transform().position(), {3, 3, 3}, c.tag, true);
        world.RunFrames(3);
        EXPECT_EQ(player().totalCoins, c.points) << c.tag;
        EXPECT_FALSE(handler().gameStarted) << c.tag;
        EXPECT_TRUE(menu().gameoverCanvas->activeSelf()) << c.tag;
        // The zone overlaps the vehicle for several frames, yet the ending is sent once.
        EXPECT_EQ(messages().Count("DisableController"), 1) << c.tag;
    }
}

TEST_F(PlayerTest, ContactsAreIgnoredOnceTheMatchIsOver) {
    Start(GT::freeRoamMode);
    handler().GameOver(KDX_GameplayHandler::GameOverState::GameOver);
    eng::GameObject& coin = Box("coin", vehicle().transform().position(), {1, 1, 1}, "HundredCoins", true);
    world.RunFrames(3);
    EXPECT_EQ(player().totalCoins, 0);
    EXPECT_TRUE(coin.activeSelf());
}

TEST_F(PlayerTest, OnlyAHardHighwayCrashIntoTrafficEndsTheMatch) {
    // The limit lies between 9 and 11 m/s of closing speed. The last row repeats the hard hit in
    // free roam, where it does not end the match.
    struct Case {
        GT type;
        float closing;  // m/s
        bool ends;
    } cases[] = {{GT::highwayMode, 9, false}, {GT::highwayMode, 11, true}, {GT::freeRoamMode, 11, false}};
    for (const Case& c : cases) {
        Start(c.type);
        Drive(70);
        world.RunSeconds(1);  // some bonus is pending
        int pending = player().overSpeedCoins;
        glm::vec3 p = vehicle().transform().position();
        eng::GameObject& car = Box("traffic", p + glm::vec3(0, kTestBodyLift, 8), {2, 1.5f, 4}, "Untagged",
                                   false, TrafficLayer());
        auto& carBody = car.AddComponent<eng::Rigidbody>();
        carBody.useGravity = false;
        carBody.mass = 1500;
        // Takes the vehicle's own velocity less the closing speed, so the gap shrinks at 9 or 11
        // m/s however fast both move. The car's near end is 6 m ahead of the vehicle's centre, so
        // they meet within the second.
        carBody.setVelocity(body().velocity() - vehicle().transform().forward() * c.closing);
        world.RunSeconds(1);
        EXPECT_EQ(!handler().gameStarted, c.ends) << int(c.type) << " at " << c.closing;
        if (c.ends) {
            // At least, not exactly: the bonus can go on growing until the impact.
            EXPECT_GE(player().totalCoins, pending);
            EXPECT_EQ(player().overSpeedCoins, 0);
            EXPECT_EQ(messages().Count("DisableEngine"), 1);
        }
    }
}

TEST_F(PlayerTest, PointsBecomeCoinsWhenTheSceneIsLeft) {
    eng::Prefs::setInt(keys::kPlayerCoins, 66);
    Start(GT::freeRoamMode);
    player().totalCoins = 1234;
    world.LoadScene("MainMenu");
    // 66 already stored plus 1234 points; leaving the scene is enough to pay them.
    EXPECT_EQ(Pref(keys::kPlayerCoins), 1300);
}

// A vehicle switched off and on again (a continue, a level script) must not pay twice.
TEST_F(PlayerTest, EveryPointBecomesACoinExactlyOnce) {
    Start(GT::freeRoamMode);
    player().totalCoins = 500;
    player().setEnabled(false);
    EXPECT_EQ(Pref(keys::kPlayerCoins), 500);
    player().setEnabled(true);
    // Nothing was earned since the last payment, so switching off again adds nothing.
    player().setEnabled(false);
    EXPECT_EQ(Pref(keys::kPlayerCoins), 500);
    player().setEnabled(true);
    player().totalCoins += 70;
    world.LoadScene("MainMenu");
    // The 70 points earned since then are added once: 500 + 70 = 570.
    EXPECT_EQ(Pref(keys::kPlayerCoins), 570);
}

// Points stop at the most an int holds, however long the run: they never wrap negative.
TEST_F(PlayerTest, PointsSaturateInsteadOfWrapping) {
    Start(GT::freeRoamMode);
    // The coin's 100 would go 95 past the largest int, and signed overflow is undefined in C++, so
    // the limit has to be applied before the sum is stored.
    player().totalCoins = std::numeric_limits<int>::max() - 5;
    Box("coin", vehicle().transform().position(), {1, 1, 1}, "HundredCoins", true);
    world.RunFrames(3);
    EXPECT_EQ(player().totalCoins, std::numeric_limits<int>::max());
}

}  // namespace
