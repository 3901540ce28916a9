// Mud pits and their far side, and AI cars that stop for whatever is in front of them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Prefab.h"
#include "engine/vehicle/PathFollower.h"
#include "game/levels/MudScript.h"
#include "game/levels/Traffic.h"
#include "game/levels/mudDetectorScript.h"
#include "tests/game/levels/LevelFixture.h"

using levels_test::LevelTest;

namespace {

struct MudTest : LevelTest {
    mudDetectorScript* mud = nullptr;
    eng::GameObject* sprays[2] = {nullptr, nullptr};

    MudTest() {
        auto& holder = eng::GameObject::Create("MudParticles");
        holder.setTag("mudparticles");
        for (int i = 0; i < 2; ++i) {
            sprays[i] = &eng::GameObject::Create("Spray" + std::to_string(i));
            sprays[i]->transform().SetParent(&holder.transform(), false);
            sprays[i]->SetActive(false);
        }
        mud = &Volume("Mud", 5, 6).AddComponent<mudDetectorScript>();
        world.RunFrames(3);
    }
    // Drives into the mud and stops inside it.
    void EnterMud() {
        Slide(10);
        world.RunSeconds(0.4);
        Slide(0);
        world.RunFrames(1);
    }
    void LeaveMud() {
        Slide(20);
        world.RunSeconds(0.8);
        Slide(0);
        world.RunFrames(1);
    }
};

TEST_F(MudTest, EnteringTrapsTheTruckForFiveSeconds) {
    EnterMud();
    EXPECT_TRUE(mud->true_race);
    EXPECT_EQ(car->engineTorque, 10);
    EXPECT_EQ(body->mass, 12000);
    EXPECT_TRUE(brake->pressed);
    EXPECT_TRUE(Active(gph->hookbutton));
    EXPECT_TRUE(Active(gph->hookdirection));  // "direction2" not yet stored
    EXPECT_EQ(Plays("MudSound"), 1);
    for (const char* line : {"trigger", "check_hook False", "indside condition"})
        EXPECT_TRUE(world.log().Contains(line)) << line;

    world.RunSeconds(4.5);
    EXPECT_FALSE(mud->check_hook);
    EXPECT_TRUE(brake->pressed);
    world.RunSeconds(0.6);
    EXPECT_TRUE(mud->check_hook);
    EXPECT_FALSE(brake->pressed);

    LeaveMud();
    EXPECT_FALSE(mud->true_race);
    EXPECT_FALSE(Active(gph->hookbutton));
    EXPECT_EQ(body->mass, 7500);
}

TEST_F(MudTest, HookHintStaysHiddenOnceTheHookWasUsed) {
    eng::Prefs::setInt(keys::IndexedKey(keys::kDirection, 2), 1);
    EnterMud();
    EXPECT_TRUE(Active(gph->hookbutton));
    EXPECT_FALSE(Active(gph->hookdirection));
}

TEST_F(MudTest, LeavingEarlyKeepsButtonAndMassUntilALaterExit) {
    EnterMud();
    LeaveMud();  // within the 5 s, as power mode does
    EXPECT_TRUE(Active(gph->hookbutton));
    EXPECT_EQ(body->mass, 12000);
    world.RunSeconds(5);
    PlaceTruck(0);
    EnterMud();  // the stuck phase is over: only the sound this time
    EXPECT_EQ(Plays("MudSound"), 2);
    EXPECT_TRUE(world.log().Contains("check_hook True"));
    car->engineTorque = kBaseTorque;
    EnterMud();
    EXPECT_EQ(car->engineTorque, kBaseTorque);
    LeaveMud();
    EXPECT_FALSE(Active(gph->hookbutton));
    EXPECT_EQ(body->mass, 7500);
}

TEST_F(MudTest, FullThrottlePlaysTheMudSoundOncePerPress) {
    EnterMud();
    const int atEntry = Plays("MudSound");
    car->input.throttle = 1;
    world.RunSeconds(1);
    EXPECT_EQ(Plays("MudSound"), atEntry + 1);
    EXPECT_TRUE(sprays[0]->activeSelf());
    EXPECT_TRUE(sprays[1]->activeSelf());
    car->input.throttle = 0.5f;  // easing off: the sprays go on, the sound is ready again
    world.RunFrames(2);
    EXPECT_TRUE(sprays[0]->activeSelf());
    car->input.throttle = 1;
    world.RunSeconds(1);
    EXPECT_EQ(Plays("MudSound"), atEntry + 2);
    car->input.throttle = 0;
    world.RunFrames(2);
    EXPECT_FALSE(sprays[0]->activeSelf());
    EXPECT_FALSE(sprays[1]->activeSelf());
}

TEST_F(MudTest, FarSideRestoresTheBaseTorqueExceptInPowerMode) {
    struct Case {
        bool power;
        float expected;
    };
    for (Case c : {Case{false, kBaseTorque}, Case{true, kBaseTorque + 8000}}) {
        SCOPED_TRACE(c.power);
        PlaceTruck(14);
        auto& exit = Volume("MudExit", 16, 2);
        exit.AddComponent<MudScript>();
        world.RunFrames(3);
        if (c.power)
            script->PowerON();
        else
            car->engineTorque = 10;  // as the mud left it
        Slide(10);
        world.RunSeconds(1);
        EXPECT_EQ(car->engineTorque, c.expected);
        eng::Destroy(exit);
        if (c.power) script->PowerOff();
    }
}

struct TrafficTest : LevelTest {
    // An AI car on a straight path along +z from `z`, with a stop volume just in front of it.
    eng::PathFollower& AiCar(const std::string& name, float z, float speed) {
        auto& car = eng::GameObject::Create(name);
        car.setTag("TrafficCar");
        car.transform().setPosition({20, 1, z});
        car.AddComponent<eng::BoxCollider>().size = {2, 1.5f, 4};
        car.AddComponent<eng::Rigidbody>().isKinematic = true;
        auto& mover = car.AddComponent<eng::PathFollower>();
        mover.points = {{20, 1, z}, {20, 1, z + 200}};
        mover.speed = speed;
        auto& stop = eng::GameObject::Create(name + "Stop");
        stop.transform().SetParent(&car.transform(), false);
        stop.transform().setLocalPosition({0, 0, 4});
        auto& box = stop.AddComponent<eng::BoxCollider>();
        box.size = {2, 2, 3};
        box.isTrigger = true;
        stop.AddComponent<Traffic>().Traffic_car = car;
        return mover;
    }
    static float Z(eng::PathFollower& m) { return m.transform().position().z; }
};

TEST_F(TrafficTest, RearCarWaitsBehindTheFrontOneWhileItIsInTheWay) {
    eng::PathFollower& front = AiCar("Front", 20, 2);
    eng::PathFollower& rear = AiCar("Rear", 0, 10);
    // The fast rear car closes up, then follows stop-and-go, never running into the front one.
    float closest = 100;
    int pausedFrames = 0;
    for (int i = 0; i < 60 * 5; ++i) {
        world.RunFrames(1);
        closest = std::min(closest, Z(front) - Z(rear));
        if (rear.paused()) ++pausedFrames;
        EXPECT_FALSE(front.paused());
    }
    EXPECT_GT(closest, 4.0f);     // car lengths apart: the volume holds it back
    EXPECT_LT(closest, 7.5f);     // but it did catch up
    EXPECT_GT(pausedFrames, 60);  // it spent a good part of the time waiting

    front.speed = 40;  // the way clears for good
    world.RunSeconds(0.5);
    const float from = Z(rear);
    world.RunSeconds(1);
    EXPECT_FALSE(rear.paused());
    EXPECT_NEAR(Z(rear) - from, 10.0f, 0.5f);
}

TEST_F(TrafficTest, CarStopsForThePlayerAndWaitsUntilEveryBlockerHasLeft) {
    eng::PathFollower& ai = AiCar("Ai", 0, 5);
    ai.points = {{20, 1, 0}, {20, 1, 0.01f}};  // parked: only its volume matters here
    world.RunFrames(2);
    ai.Resume();
    // The player and a second car both stand in front of it.
    PlaceTruck(0);
    truck->transform().setPosition({20, 1, 4});
    auto& other = eng::GameObject::Create("Other");
    other.setTag("TrafficCar");
    other.transform().setPosition({20, 1, 4.5f});
    other.AddComponent<eng::BoxCollider>().size = {1, 1, 1};
    other.AddComponent<eng::Rigidbody>().isKinematic = true;
    world.RunFrames(3);
    EXPECT_TRUE(ai.paused());
    truck->transform().setPosition({0, 1, -30});  // the player drives off
    world.RunFrames(3);
    EXPECT_TRUE(ai.paused());  // the other car is still in the way
    other.transform().setPosition({-20, 1, -30});
    world.RunFrames(3);
    EXPECT_FALSE(ai.paused());

    // A blocker switched off inside the volume never leaves it; it must not hold the car for good.
    other.transform().setPosition({20, 1, 4.5f});
    world.RunFrames(3);
    ASSERT_TRUE(ai.paused());
    other.SetActive(false);
    world.RunFrames(3);
    EXPECT_FALSE(ai.paused());
}

}  // namespace
