// The arena match on a small test arena: spawning the AI cars, the intro and its skip, the chase,
// the three ways an AI car leaves the match, the win sequence and its reward; the helicopter skid.
#include <set>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/AICarController.h"
#include "engine/vehicle/AIWaypointsContainer.h"
#include "engine/vehicle/VehicleAssembly.h"
#include "game/match/ArenaOpponent.h"
#include "game/match/KDX_ArenaHandler.h"
#include "game/match/KDX_ButtonSkip.h"
#include "game/match/KDX_ChopperSledge.h"
#include "game/match/KDX_VehicleCamera.h"
#include "game/shell/CoinWallet.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using Arena = KDX_ArenaHandler;
using Out = ArenaOpponent::Out;

namespace {

// A small AI car of the kit, facing +z.
eng::PrefabRef AiCarPrefab() {
    // The builder adds the AI controller after AssembleVehicle has put the car together on the
    // same root object. It adds no ArenaOpponent itself, although opponent() expects one on every
    // spawned car.
    return eng::MakePrefab("TestAiCar", [](eng::GameObject& root) {
        eng::VehicleSpec spec;
        spec.mass = 1200;
        eng::AssembleVehicle(root, spec);
        root.AddComponent<eng::AICarController>();
    });
}

// Fixture for an arena built in code. The three fields are read while the scene is being built, so
// a test that wants other numbers sets them before it calls PlayArena(); a later change reaches
// only the next scene that is played.
struct ArenaTest : MatchTest {
    int templates = 3;
    int spawnPositions = 5;
    glm::vec3 playerAt{0, 0.6f, 0};

    // Registers the arena under a name made from both counts, then plays it. With the defaults the
    // name is "arena3_5", and a test that changes the counts gets an entry of its own.
    void PlayArena() {
        const std::string name = "arena" + std::to_string(templates) + "_" + std::to_string(spawnPositions);
        // A negative index means the name is not registered yet. The check lets a test play the
        // same arena several times, as the seed loop does, with a single entry in the build list.
        // The builder captures the fixture and not its values, so each load reads the fields
        // afresh.
        if (world.engine().BuildIndexOf(name) < 0)
            world.engine().AddSceneToBuild(name, [this](eng::Scene& s) { BuildScene(s); });
        Play(name);
    }

    // Builds by hand what the match needs and wires the references that the arena handler would
    // otherwise lack: intro camera, platform, canvases, skip button, counter text, car templates
    // and spawn positions.
    void BuildScene(eng::Scene& s) {
        auto& h = s.CreateGameObject("KDX_GameplayHandler").AddComponent<KDX_GameplayHandler>();
        h._gameType = KDX_GameplayHandler::GameType::arenaMode;
        eng::GameObject& spawn = s.CreateGameObject("spawnPoint:0");
        spawn.transform().setPosition(playerAt);
        h.spawnPoint.emplace_back(&spawn.transform());
        auto& menu = s.CreateGameObject("KDX_MenuHandlerGameplay").AddComponent<KDX_MenuHandlerGameplay>();
        // Each pair joins an object's name to the address of the menu field that must point to it,
        // so one loop both creates the panels and fills in the menu.
        for (auto [name, field] : {std::pair{"gameplayCanvas", &menu.gameplayCanvas},
                                   std::pair{"gameoverCanvas", &menu.gameoverCanvas},
                                   std::pair{"gamewinCanvas", &menu.gamewinCanvas}}) {
            eng::GameObject& panel = s.CreateGameObject(name);
            // Only the gameplay panel starts active. The game-over and win panels must start
            // hidden, because tests read their active state as the sign that the match has ended.
            panel.SetActive(std::string(name) == "gameplayCanvas");
            *field = &panel;
        }
        eng::GameObject& ground = s.CreateGameObject("ground");
        // The box is 1 m thick and centred at -0.5, which puts its upper face at y = 0. The
        // heights used in the tests are measured from there.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.AddComponent<eng::BoxCollider>().size = {300, 1, 300};
        s.CreateGameObject("vehicleCamera").AddComponent<KDX_VehicleCamera>();
        s.CreateGameObject("AIWaypointsContainer").AddComponent<eng::AIWaypointsContainer>();

        auto& arena = s.CreateGameObject("KDX_ArenaHandler").AddComponent<Arena>();
        eng::GameObject& rig = s.CreateGameObject("introCameraRig");
        rig.AddComponent<eng::Animator>();
        eng::GameObject& cam = s.CreateGameObject("introCamera");
        // The camera hangs under a rig that carries the Animator. The win test looks for that
        // Animator through the camera's parents, so the two have to stay in this relation.
        cam.transform().SetParent(&rig.transform(), false);
        arena.introCamera = &cam.AddComponent<eng::Camera>();
        eng::GameObject& platform = s.CreateGameObject("platform");
        platform.AddComponent<eng::Animator>();
        arena.platform = &platform;
        arena.gameplayCanvas = menu.gameplayCanvas;
        eng::GameObject& skip = s.CreateGameObject("skipUIButton");
        auto& button = skip.AddComponent<eng::Button>();
        skip.AddComponent<KDX_ButtonSkip>();
        // The button keeps a Ref and not a plain pointer, and the callback tests it before use, so
        // a click that comes after the arena is destroyed does nothing.
        eng::Ref<Arena> ref = &arena;
        button.onClick.Subscribe([ref] {
            if (Arena* a = ref.get()) a->SkipIntro();
        });
        arena.skipUIButton = &skip;
        arena.remainingText = &s.CreateGameObject("remainingText").AddComponent<eng::Text>();
        for (int i = 0; i < templates; ++i) {
            // The templates are live objects, so they are parked 50 m below the ground, 10 m
            // apart, and switched off. The cars that take part are the ones in allAiCars, not
            // these.
            eng::GameObject& t = eng::Instantiate(AiCarPrefab(), {0, -50, float(i) * 10});
            t.SetActive(false);
            arena.aiCars.emplace_back(&t);
        }
        // On a ring 25 m round the player, facing it.
        for (int i = 0; i < spawnPositions; ++i) {
            eng::GameObject& p = s.CreateGameObject("aiSpawn:" + std::to_string(i));
            // The ring is divided evenly, starting at +z. With five positions the step is 72
            // degrees, so position 1 lies at about x = 23.8, z = 7.7.
            const float a = glm::two_pi<float>() * float(i) / float(spawnPositions);
            p.transform().setPosition({25 * std::sin(a), 0.8f, 25 * std::cos(a)});
            // The extra half turn points the car's +z at the centre: position 0 is at z = 25 and
            // gets a yaw of 180, so it looks along -z at the player.
            p.transform().setEulerAngles({0, glm::degrees(a) + 180, 0});
            arena.aiSpawnPositions.emplace_back(&p.transform());
        }
    }

    Arena& arena() { return eng::Deref(Arena::Instance()); }
    // Indexes the spawned cars, not the templates. A wrong index throws from at(), and the
    // references returned by opponent() and kit() depend on this object, so they must not be used
    // once the wreck has been cleared away.
    eng::GameObject& aiCar(std::size_t i) { return eng::Deref(arena().allAiCars.at(i).get()); }
    ArenaOpponent& opponent(std::size_t i) { return eng::Deref(aiCar(i).GetComponent<ArenaOpponent>()); }
    eng::CarController& kit(std::size_t i) { return eng::Deref(aiCar(i).GetComponent<eng::CarController>()); }
    // The argument true includes inactive objects. It is needed because the chase camera is
    // switched off during the intro, when the tests already ask for it.
    KDX_VehicleCamera& chase() { return eng::Deref(eng::FindObjectOfType<KDX_VehicleCamera>(true)); }
    bool introShowing() { return Active("introCamera"); }
    // Game seconds, as the intro counts them.
    void RunGameSeconds(double s) { world.RunSeconds(s / double(eng::Time::timeScale())); }
};

// Plays the same arena with six seeds and notes, for each, which position every car took. The
// order of the indices matters, as the last check compares whole orders and not just sets of
// positions.
TEST_F(ArenaTest, AiCarsTakeDistinctShuffledPositionsAndWaitWithTheirControlOff) {
    std::set<std::vector<int>> orders;
    for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        // The seed has to be set before the scene is played, since the positions are dealt out
        // while the match starts.
        eng::Random::initState(seed);
        PlayArena();
        ASSERT_EQ(arena().allAiCars.size(), 3u);
        std::vector<int> used;
        for (std::size_t i = 0; i < 3; ++i) {
            const glm::vec3 p = aiCar(i).transform().position();
            for (int k = 0; k < spawnPositions; ++k) {
                // Recomputes the ring of BuildScene, so the two formulas must change together.
                // Neighbouring positions are about 29 m apart, so with a tolerance of 0.5 m a car
                // can match one of them at most.
                const float a = glm::two_pi<float>() * float(k) / float(spawnPositions);
                if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(25 * std::sin(a), 25 * std::cos(a))) < 0.5f)
                    used.push_back(k);
            }
            EXPECT_FALSE(kit(i).canControl);
        }
        // Since a car adds at most one index, three entries mean that all three cars were matched.
        // The test stops here on failure, because an incomplete order would make the comparison
        // between seeds meaningless.
        ASSERT_EQ(used.size(), 3u) << "every car on a spawn position";
        EXPECT_EQ(std::set<int>(used.begin(), used.end()).size(), 3u) << "on three distinct ones";
        orders.insert(used);
        const auto* waypoints = eng::FindObjectOfType<eng::AIWaypointsContainer>();
        EXPECT_EQ(waypoints->target.get(), &vehicle().transform());
        EXPECT_TRUE(introShowing());
        EXPECT_FALSE(chase().gameObject().activeSelf());
    }
    // Three cars on five positions can be placed in 60 orders. One seed alone proves nothing, and
    // a fixed order would leave a single entry in the set after six rounds.
    EXPECT_GT(orders.size(), 1u) << "the positions are shuffled by the seed";
}

// Lets the countdown run out by itself, looking at the match once just before its end and once
// some seconds after it.
TEST_F(ArenaTest, AiCarsStandStillThroughTheIntroAndThenChaseThePlayer) {
    PlayArena();
    std::vector<glm::vec3> start;
    for (std::size_t i = 0; i < 3; ++i) start.push_back(aiCar(i).transform().position());
    // Stops half a second short of the end, so the checks that follow see the last part of the
    // intro and do not depend on the exact frame of the handover.
    RunGameSeconds(Arena::kDefaultCountDown - 0.5);
    EXPECT_FALSE(arena().introOver());
    EXPECT_FALSE(Active("gameplayCanvas"));
    // Only x and z are compared. The cars are placed 0.8 m up and may settle onto their wheels,
    // which is not driving.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_LT(
            glm::distance(glm::vec2(aiCar(i).transform().position().x, aiCar(i).transform().position().z),
                          glm::vec2(start[i].x, start[i].z)),
            0.3f);
    EXPECT_EQ(messages().Count("DisableController"), 1) << "the player waits too";

    // Half a second of this uses up the countdown, and the remaining 3 s or so give the cars time
    // to gain ground.
    RunGameSeconds(3.5);
    EXPECT_TRUE(arena().introOver());
    EXPECT_FALSE(introShowing());
    EXPECT_TRUE(Active("vehicleCamera"));
    EXPECT_EQ(chase()._playerCar(), &vehicle().transform());
    EXPECT_TRUE(Active("gameplayCanvas"));
    EXPECT_FALSE(Active("skipUIButton"));
    // The skip test expects the same count, so both ways out of the intro must send the same
    // number of messages.
    EXPECT_EQ(messages().Count("EnableController"), 2);
    for (std::size_t i = 0; i < 3; ++i) {
        const float before = glm::distance(start[i], playerAt);
        const float now = glm::distance(aiCar(i).transform().position(), playerAt);
        // Each car starts about 25 m away and must have come more than 3 m closer, well beyond the
        // 0.3 m allowed for standing still.
        EXPECT_LT(now, before - 3) << "car " << i << " drives at the player";
    }
}

// The skip must do the whole handover by itself, and the countdown, which would have done it
// later, must then leave the match alone. The second half sets up a state that a repeated handover
// would visibly undo.
TEST_F(ArenaTest, SkipHandsOverAtOnceAndTheCountdownsEndChangesNothing) {
    PlayArena();
    world.RunFrames(2);
    world.Click("skipUIButton");
    world.RunFrames(1);
    EXPECT_TRUE(arena().introOver());
    EXPECT_FALSE(introShowing());
    EXPECT_TRUE(Active("vehicleCamera"));
    EXPECT_TRUE(chase().enabled());
    EXPECT_EQ(chase()._playerCar(), &vehicle().transform());
    EXPECT_FALSE(Active("skipUIButton"));
    EXPECT_TRUE(Active("gameplayCanvas"));
    // This holds one frame after the click, so control comes with the skip and not at the end of
    // the countdown.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(kit(i).canControl);
    EXPECT_EQ(messages().Count("EnableController"), 2);

    // The match ends and a car goes out shortly before the countdown runs out (the wreck is
    // cleared away a little after it): neither comes back.
    RunGameSeconds(Arena::kDefaultCountDown - ArenaOpponent::kClearAway + 0.5);
    handler().GameOver(KDX_GameplayHandler::GameOverState::GameOver);
    // Takes control from the player, so that an EnableController sent by the countdown would show
    // up in the count below.
    vehicle().BroadcastMessage("DisableController");
    opponent(0).KnockOut(Out::Wrecked);
    // The two waits add up to the countdown plus 0.2 s, so its end has just passed. The wreck has
    // about 0.3 s left before it is cleared away, which is why kit(0) can still be read.
    RunGameSeconds(ArenaOpponent::kClearAway - 0.3);
    // One car of three is out, so no win may be running. A win would change the cameras and spoil
    // the checks that follow.
    ASSERT_FALSE(arena().gameOver);
    EXPECT_EQ(messages().Count("EnableController"), 2);
    EXPECT_FALSE(kit(0).canControl);
    EXPECT_TRUE(Active("vehicleCamera"));
    EXPECT_FALSE(introShowing());
}

// The rule under test is that the first reason sticks and the counter moves once per car, whatever
// reports the car afterwards and whether or not its object still exists.
TEST_F(ArenaTest, EachWayOutCountsTheCarOnceAndTheWreckIsClearedAway) {
    PlayArena();
    world.Click("skipUIButton");
    world.RunFrames(2);
    // Car 0 falls off the platform; knocked out again in other ways, it still counts once.
    eng::Ref<eng::GameObject> fallen = &aiCar(0);
    // The drop is measured from the car's own height and goes 1 m beyond the limit, so the fall is
    // noticed at once without waiting for physics.
    fallen->transform().setPosition(fallen->transform().position() -
                                    glm::vec3(0, ArenaOpponent::kFallDepth + 1, 0));
    world.RunFrames(2);
    EXPECT_EQ(opponent(0).out, Out::FellOff);
    EXPECT_FALSE(kit(0).canControl);
    // Tries both ways of counting the car twice: a second knockout with another reason, and a
    // direct report to the arena that bypasses KnockOut().
    opponent(0).KnockOut(Out::Wrecked);
    arena().AICarOut(opponent(0));
    world.RunFrames(2);
    EXPECT_EQ(opponent(0).out, Out::FellOff);
    EXPECT_EQ(arena().diedAICars, 1);
    EXPECT_EQ(eng::Deref(arena().remainingText.get()).text, Arena::RemainingCaption(2));

    // Car 1 on its roof: out after the full time only.
    kit(1).canControl = false;
    eng::Transform& rolled = aiCar(1).transform();
    // Lifts the car by 1.5 m before turning it over, so that it drops onto its roof and is not
    // placed inside the ground.
    rolled.SetPositionAndRotation(rolled.position() + glm::vec3(0, 1.5f, 0),
                                  eng::Transform::FromEuler({0, 0, 180}));
    // The first wait ends half a second before the limit and the next one half a second after it,
    // which brackets the moment the car goes out.
    RunGameSeconds(ArenaOpponent::kOverturnedSeconds - 0.5);
    EXPECT_EQ(opponent(1).out, Out::No);
    RunGameSeconds(1);
    EXPECT_EQ(opponent(1).out, Out::Overturned);
    EXPECT_EQ(arena().diedAICars, 2);

    // By now the first is gone from the deck, and the count stands.
    EXPECT_FALSE(fallen);
    // Long enough for the second wreck to be due for clearing too. Removing a wreck must neither
    // count it again nor give it back: two of three are out and one remains.
    RunGameSeconds(ArenaOpponent::kClearAway + 0.5);
    EXPECT_EQ(arena().diedAICars, 2);
    EXPECT_EQ(arena().remaining(), 1);
    EXPECT_FALSE(arena().gameOver);
}

// Checks the decision alone, with plain vectors and no scene. Who is hit depends on each car's own
// share of the closing speed, so that one crash does not simply count against both.
TEST(ArenaOpponentTest, AHitCountsAgainstTheCarThatWasRammed) {
    const float hard = ArenaOpponent::kHardHitSpeed;
    const glm::vec3 east{1, 0, 0};  // the other car lies east of this one
    // Both velocities are given in the world frame; the relative one is worked out in the loop
    // below.
    struct Case {
        const char* what;
        glm::vec3 self, other;
        bool hit;
    } cases[] = {
        {"rammed while standing", {0, 0, 0}, {-8, 0, 0}, true},
        {"ramming a standing car", {8, 0, 0}, {0, 0, 0}, false},
        {"head on, both as fast", {6, 0, 0}, {-6, 0, 0}, true},
        {"head on, this one faster", {9, 0, 0}, {-3, 0, 0}, false},
        {"a soft push", {0, 0, 0}, {-(hard - 1), 0, 0}, false},
        {"side by side, scraping", {0, 0, 10}, {0, 0, 10.5f}, false},
        {"dropped onto from above", {0, 0, 0}, {0, -12, 0}, false},
    };
    // The second argument is this car's velocity relative to the other. Standing still and rammed
    // at -8 gives 0 - (-8) = 8 towards the other car, none of it this car's own, so it counts.
    // Ramming at 8 gives the same 8, but all of it is its own. At 6 against -6 the shares are
    // equal and it counts; at 9 against -3 the sum is again 12, but this car brought more.
    // Scraping and dropping have no closing speed along east.
    for (const Case& c : cases)
        EXPECT_EQ(ArenaOpponent::TakesHit(c.self, c.self - c.other, east, hard), c.hit) << c.what;
}

// Repeats a real collision until the car has taken its limit of hard hits. One position and one
// template make sure that no other car gets in the way.
TEST_F(ArenaTest, ThreeHardRamsByThePlayerWreckACar) {
    templates = 1;
    spawnPositions = 1;
    PlayArena();
    world.Click("skipUIButton");
    world.RunFrames(1);
    kit(0).canControl = false;  // a sitting target
    eng::GameObject& car = aiCar(0);
    for (int ram = 1; ram <= ArenaOpponent::kHitsToWreck; ++ram) {
        // Read anew for each ram, because the previous one has pushed the car away from where it
        // stood.
        const glm::vec3 target = car.transform().position();
        const glm::vec3 from = target + glm::normalize(glm::vec3(0, 0, -1)) * 8.0f;
        // The player starts 8 m away on the -z side with the identity rotation, which faces +z and
        // so points at the target.
        vehicle().transform().SetPositionAndRotation({from.x, 0.1f, from.z}, glm::quat(1, 0, 0, 0));
        // Removes the spin left by the last crash, which would otherwise turn the player off the
        // line.
        body().setAngularVelocity(glm::vec3(0.0f));
        Drive(40);
        // Waits for at least this many hits, and the next line then demands exactly as many, so a
        // single ram that counts twice is caught.
        world.RunUntil([&] { return opponent(0).hardHits >= ram; }, 2);
        EXPECT_EQ(opponent(0).hardHits, ram);
        // Without the stop, leftover speed could press the player into the car again during the
        // pause and add a hit that belongs to no ram.
        body().setVelocity(glm::vec3(0.0f));
        world.RunSeconds(0.5);
    }
    EXPECT_EQ(opponent(0).out, Out::Wrecked);
    EXPECT_FALSE(kit(0).engineRunning);
    EXPECT_EQ(arena().diedAICars, 1);
}

// Runs the win once with no opponents at all and once with two. The empty arena matters because no
// knockout ever happens there to set off the win.
TEST_F(ArenaTest, TheLastCarOutStartsTheWinThatPaysOnce) {
    for (int count : {0, 2}) {
        templates = count;
        // Reset on each pass, so that the reward of the first does not carry over into the balance
        // expected from the second.
        eng::Prefs::setInt(keys::kPlayerCoins, 100);
        PlayArena();
        for (int i = 0; i < count; ++i) {
            // Checked before each knockout: with two cars, one being out must not be enough.
            EXPECT_FALSE(arena().gameOver);
            opponent(std::size_t(i)).KnockOut(Out::FellOff);
            world.RunFrames(1);
        }
        // With no AI templates this is the first frame.
        EXPECT_TRUE(arena().gameOver) << count << " cars";
        EXPECT_TRUE(body().isKinematic) << "the player is frozen for the show";
        EXPECT_TRUE(
            eng::Deref(arena().platform.get()).GetComponent<eng::Animator>()->GetBool(Arena::kPlatformFlag));
        EXPECT_TRUE(eng::Deref(arena().introCamera.get())
                        .GetComponentInParent<eng::Animator>()
                        ->GetBool(Arena::kWinFlag));
        EXPECT_TRUE(introShowing());
        EXPECT_FALSE(Active("vehicleCamera"));
        EXPECT_FALSE(Active("gamewinCanvas"));

        // Just past the end of the show. By then the handler must have given back what it took:
        // the player's body moves again and the chase camera is on.
        RunGameSeconds(Arena::kWinSequence + 0.2);
        EXPECT_FALSE(body().isKinematic);
        EXPECT_FALSE(introShowing());
        EXPECT_TRUE(Active("vehicleCamera"));
        EXPECT_FALSE(arena().enabled());
        EXPECT_TRUE(Active("gamewinCanvas"));
        EXPECT_FALSE(Active("gameplayCanvas"));
        EXPECT_FALSE(handler().gameStarted);
        // Leaves time for a second payment to appear before the balance is compared.
        RunGameSeconds(5);
        EXPECT_EQ(CoinWallet::Balance(), 100 + Arena::kWinReward) << count << " cars";
    }
}

// The last opponent goes out while the player is already out. The win has to be held back, yet not
// lost, since the player may still continue.
TEST_F(ArenaTest, AWinWaitsWhileThePlayerIsOutAndAContinuePutsThePlayerBack) {
    templates = 1;
    spawnPositions = 1;
    PlayArena();
    world.Click("skipUIButton");
    world.RunFrames(1);
    // The player falls off and the match is over; the last car goes out after that.
    vehicle().transform().setPosition(playerAt - glm::vec3(0, 8, 0));
    handler().GameOver(KDX_GameplayHandler::GameOverState::GameOver);
    opponent(0).KnockOut(Out::Overturned);
    // Several frames pass, so the win is seen to be held back and not merely late by a frame.
    world.RunFrames(3);
    EXPECT_FALSE(arena().gameOver);

    // The return to the spawn point is checked with no frame in between, so it must happen inside
    // this call.
    handler().ContinueToGame();
    EXPECT_LT(glm::distance(vehicle().transform().position(), playerAt), 0.01f);
    world.RunFrames(1);
    // No car goes out after the continue, so the win has to come from the earlier knockout being
    // looked at again.
    EXPECT_TRUE(arena().gameOver);
}

// The wheel collider only serves as a probe for the ground, and the skid follows what it finds.
// The two cases lie on either side of its reach of 0.7 m.
TEST_F(ArenaTest, TheSkidSitsOnTheGroundOrHangsAtFullTravel) {
    PlayArena();
    struct Case {
        float probeHeight, skidHeight;
    } cases[] = {
        {0.5f, 0.4f},  // within reach (0.3 travel + 0.4 radius): on the ground, a radius up
        {3.0f, 2.7f},  // out of reach: a full travel down
    };
    for (const Case& c : cases) {
        eng::GameObject& heli = world.engine().activeScene().CreateGameObject("heli");
        // Well outside the 25 m ring, so no car stands under the probe.
        heli.transform().setPosition({40, c.probeHeight, 40});
        eng::GameObject& probe = world.engine().activeScene().CreateGameObject("probe");
        // With false the probe keeps its local offset of zero and so sits exactly at the height
        // given to the helicopter.
        probe.transform().SetParent(&heli.transform(), false);
        auto& wheel = probe.AddComponent<eng::WheelCollider>();
        wheel.radius = 0.4f;
        wheel.suspensionDistance = 0.3f;
        // The skid has no parent, so its height can come only from the sledge component. For the
        // same reason it has to be destroyed separately below.
        eng::GameObject& skid = world.engine().activeScene().CreateGameObject("skid");
        auto& sledge = heli.AddComponent<KDX_ChopperSledge>();
        sledge.col = &wheel;
        sledge.sledge = &skid.transform();
        world.RunFrames(2);
        EXPECT_NEAR(skid.transform().position().y, c.skidHeight, 0.02f) << "probe at " << c.probeHeight;
        EXPECT_FLOAT_EQ(wheel.brakeTorque, KDX_ChopperSledge::kBrakeTorque);
        eng::Destroy(heli);
        eng::Destroy(skid);
        // Lets the destruction take effect before the next case creates objects with the same
        // names.
        world.RunFrames(1);
    }
}

}  // namespace
