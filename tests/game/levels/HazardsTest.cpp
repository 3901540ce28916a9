// The small level hazards: falling stones, the trailer swap, loads that fall off, spinning props
// and the piston joint.
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Animator.h"
#include "game/levels/ChangeParent.h"
#include "game/levels/JointHandler.h"
#include "game/levels/TrailerOnOff.h"
#include "game/levels/rotate.h"
#include "game/levels/stone_off.h"
#include "game/levels/stonetriggers.h"
#include "tests/engine/physics/PhysicsFixture.h"

using eng::GameObject;

namespace {

struct HazardTest : physics_test::PhysicsTest {
    GameObject& Static(const char* name, const char* tag, glm::vec3 pos, glm::vec3 size,
                       bool trigger = false) {
        auto& go = GameObject::Create(name);
        go.setTag(tag);
        go.transform().setPosition(pos);
        auto& c = go.AddComponent<eng::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return go;
    }
    // A gravity-free box body sliding along +z.
    GameObject& Mover(const char* name, const char* tag, float z, float speed, bool trigger = false) {
        eng::Rigidbody& rb = Box(name, {0, 1, z}, {2, 1, 2}, 1000);
        rb.useGravity = false;
        rb.setVelocity({0, 0, speed});
        rb.gameObject().setTag(tag);
        rb.gameObject().GetComponent<eng::BoxCollider>()->isTrigger = trigger;
        return rb.gameObject();
    }
    // A stone: a solid box that falls, with a slightly larger trigger around it that feels
    // the ground before the box rests on it.
    GameObject& Stone(glm::vec3 pos) {
        eng::Rigidbody& rb = Box("Stone", pos, {1, 1, 1}, 50);
        auto& feeler = GameObject::Create("Feeler");
        feeler.transform().SetParent(&rb.transform(), false);
        auto& t = feeler.AddComponent<eng::BoxCollider>();
        t.size = {1.3f, 1.3f, 1.3f};
        t.isTrigger = true;
        rb.gameObject().AddComponent<stone_off>();
        return rb.gameObject();
    }
};

TEST_F(HazardTest, PlayerInTheVolumeWakesTheStonesOnlyForThePlayer) {
    for (const char* tag : {"Player", "TrafficCar"}) {
        SCOPED_TRACE(tag);
        auto& stones = GameObject::Create("Stones");
        stones.SetActive(false);
        Static("StoneTrigger", "Untagged", {0, 1, 10}, {6, 4, 2}, true).AddComponent<stonetriggers>().stone =
            stones;
        Mover("Car", tag, 0, 20);
        world.RunSeconds(1);
        EXPECT_EQ(stones.activeSelf(), std::string(tag) == "Player");
        for (const char* n : {"Stones", "StoneTrigger", "Car"}) eng::Destroy(GameObject::Find(n));
        world.RunFrames(1);
    }
}

TEST_F(HazardTest, StoneVanishesOnOffroadGroundButStaysOnTheRoad) {
    struct Case {
        const char* groundTag;
        bool gone;
    };
    for (Case c : {Case{"OffRoad", true}, Case{"Road", false}}) {
        SCOPED_TRACE(c.groundTag);
        auto& ground = Static("Ground", c.groundTag, {0, -0.5f, 0}, {40, 1, 40});
        eng::Ref<GameObject> stone = Stone({0, 5, 0});
        world.RunSeconds(3);
        EXPECT_EQ(stone.get() == nullptr, c.gone);
        if (!c.gone) {
            EXPECT_NEAR(stone->transform().position().y, 0.5f, 0.1f);  // resting on the road
        }
        eng::Destroy(ground);
        if (stone) eng::Destroy(*stone);
        world.RunFrames(1);
    }
}

TEST_F(HazardTest, TruckPicksUpTheLooseTrailer) {
    auto& carried = GameObject::Create("Trailer");
    carried.SetActive(false);
    auto& truck = Mover("Truck", "Player", 0, 15);
    truck.AddComponent<TrailerOnOff>().Trailer = carried;
    auto& loose = Static("LooseTrailer", "Trailer", {0, 1, 8}, {2, 2, 3}, true);
    auto& post = Static("Post", "Untagged", {0, 1, -8}, {2, 2, 2}, true);  // not a trailer: ignored
    world.RunSeconds(1);
    EXPECT_TRUE(carried.activeSelf());
    EXPECT_FALSE(loose.activeSelf());
    EXPECT_TRUE(post.activeSelf());
}

TEST_F(HazardTest, DroppedLoadJoinsTheEnvironmentOnlyWhenItLands) {
    auto& env = GameObject::Create("Environment");
    env.setTag("Enviroment");
    Static("Ground", "Road", {0, -0.5f, 0}, {40, 1, 40});
    auto& truck = GameObject::Create("Truck");
    auto& holder = GameObject::Create("LoadHolder");
    holder.transform().SetParent(&truck.transform(), false);
    holder.transform().setLocalPosition({0, 4, 0});
    eng::Rigidbody& load = Box("Load", {0, 4, 0}, {1, 1, 1}, 20);
    load.transform().SetParent(&holder.transform(), true);
    auto& cp = load.gameObject().AddComponent<ChangeParent>();
    cp.OldParent = holder;
    world.RunFrames(2);
    EXPECT_EQ(cp.NewParent.get(), &env);
    EXPECT_EQ(holder.transform().parent(), &truck.transform());  // still falling
    world.RunSeconds(2);
    EXPECT_EQ(holder.transform().parent(), &env.transform());
}

TEST_F(HazardTest, PropTurnsAHundredDegreesPerFrame) {
    auto& fan = GameObject::Create("Fan");
    fan.AddComponent<rotate>();
    for (int frames : {1, 3}) {
        world.RunFrames(frames == 1 ? 1 : 2);
        // Its up axis turned about x by 100 degrees a frame, whatever the frame's length.
        const float a = glm::radians(100.0f * float(frames));
        const glm::vec3 expected{0, std::cos(a), std::sin(a)};
        const glm::vec3 up = fan.transform().up();
        EXPECT_NEAR(up.x, expected.x, 1e-4f) << frames;
        EXPECT_NEAR(up.y, expected.y, 1e-4f) << frames;
        EXPECT_NEAR(up.z, expected.z, 1e-4f) << frames;
    }
}

struct JointHandlerTest : HazardTest {
    eng::Rigidbody* truck = nullptr;
    eng::Rigidbody* stand = nullptr;
    eng::ConfigurableJoint* joint = nullptr;
    eng::Animator* pistons = nullptr;
    JointHandler* handler = nullptr;

    JointHandlerTest() {
        truck = &Box("TruckBody", {0, 1, 0});
        stand = &Box("Stand", {0, 1, -3});
        eng::Rigidbody& load = Box("Load", {0, 1, -1.5f});
        for (eng::Rigidbody* b : {truck, stand, &load}) b->useGravity = false;
        joint = &load.gameObject().AddComponent<eng::ConfigurableJoint>();
        joint->connectedBody = stand;
        auto& rig = GameObject::Create("Pistons");
        pistons = &rig.AddComponent<eng::Animator>();
        handler = &rig.AddComponent<JointHandler>();
        handler->TruckRb = truck;
        handler->abc = stand;
        handler->joint = joint;
        handler->Pistons = pistons;
        world.RunFrames(1);
    }
};

TEST_F(JointHandlerTest, AttachWaitsGameTimeBehindThePistons) {
    EXPECT_TRUE(world.log().Contains("in jointStand (Rigidbody)"));
    eng::Time::setTimeScale(0.5f);  // 2.5 s of game time is 5 s on the clock
    handler->jointbtn();
    world.RunFrames(1);
    EXPECT_TRUE(pistons->GetBool("off"));
    world.RunSeconds(4.8);
    EXPECT_EQ(joint->connectedBody.get(), stand);
    world.RunSeconds(0.4);
    EXPECT_FALSE(pistons->GetBool("off"));
    EXPECT_EQ(joint->connectedBody.get(), truck);
    EXPECT_TRUE(world.log().Contains("in joint: TruckBody (Rigidbody)"));
}

TEST_F(JointHandlerTest, DetachRunsOnRealTimeEvenWhilePaused) {
    joint->connectedBody = truck;
    eng::Time::setTimeScale(0);
    handler->unjoint();
    world.RunFrames(1);
    EXPECT_TRUE(pistons->GetBool("on"));
    world.RunSeconds(2.4);
    EXPECT_EQ(joint->connectedBody.get(), truck);
    world.RunSeconds(0.2);
    EXPECT_FALSE(pistons->GetBool("on"));
    EXPECT_EQ(joint->connectedBody.get(), stand);
}

TEST_F(JointHandlerTest, OverlappingPressesLeaveTheLaterFinisher) {
    handler->jointbtn();  // finishes at 2.5 s
    world.RunSeconds(1);
    handler->unjoint();  // finishes at 3.5 s
    world.RunSeconds(3);
    EXPECT_EQ(joint->connectedBody.get(), stand);
}

}  // namespace
