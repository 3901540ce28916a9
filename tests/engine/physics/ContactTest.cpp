// Trigger and collision contacts: counts, who hears them, relative speed, the layer matrix and
// contacts with objects destroyed during the same delivery.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {

std::vector<std::string>* g_log = nullptr;

// Counts and records the contacts its object hears.
class ContactProbe : public Component {
public:
    int enters = 0, stays = 0, exits = 0, hits = 0, leaves = 0;
    float lastSpeed = 0;
    std::vector<ContactPoint> lastContacts;
    bool destroyOtherOnEnter = false;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        Note("enter " + other.gameObject().name());
        if (destroyOtherOnEnter) Destroy(other.gameObject());
    }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        Note("exit " + other.gameObject().name());
    }
    void OnCollisionEnter(const Collision& c) override {
        ++hits;
        lastSpeed = glm::length(c.relativeVelocity);
        lastContacts = c.contacts;
        Note("hit " + c.gameObject->name());
    }
    void OnCollisionExit(const Collision&) override { ++leaves; }

private:
    void Note(const std::string& what) {
        if (g_log) g_log->push_back(gameObject().name() + ": " + what);
    }
};

struct ContactTest : PhysicsTest {
    std::vector<std::string> log;
    ContactTest() { g_log = &log; }
    ~ContactTest() override { g_log = nullptr; }

    // A trigger box 4 m deep along z around the origin.
    ContactProbe& Volume() {
        auto& go = GameObject::Create("Volume");
        auto& box = go.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {4, 4, 4};
        return go.AddComponent<ContactProbe>();
    }
    // A gravity-free body sliding along +z at `speed`.
    Rigidbody& Mover(const char* name, float z, float speed) {
        Rigidbody& rb = Box(name, {0, 0, z});
        rb.useGravity = false;
        rb.setVelocity({0, 0, speed});
        return rb;
    }
};

}  // namespace

TEST_F(ContactTest, BodyPassingThroughAVolumeEntersStaysEveryStepAndExitsOnce) {
    ContactProbe& volume = Volume();
    Rigidbody& rb = Mover("Mover", -5, 10);
    auto& carried = rb.gameObject().AddComponent<ContactProbe>();
    world.RunSeconds(2);
    EXPECT_EQ(volume.enters, 1);
    EXPECT_EQ(volume.exits, 1);
    // 4 m volume plus the 1 m box at 10 m/s: inside for 0.5 s, 25 steps (± one at each edge).
    EXPECT_NEAR(volume.stays, 25, 1);
    EXPECT_EQ(carried.enters, 1) << "the body's side hears the volume too";
    EXPECT_EQ(carried.exits, 1);
    EXPECT_EQ(carried.stays, volume.stays);
}

TEST_F(ContactTest, ContactsReachTheColliderObjectAndThenItsBodyObject) {
    ContactProbe& volume = Volume();
    Rigidbody& rb = Mover("Car", -5, 10);
    auto& child = GameObject::Create("Bumper");
    child.transform().SetParent(&rb.transform(), false);
    child.transform().setLocalPosition({0, 0, 2});
    child.AddComponent<SphereCollider>().radius = 0.3f;
    child.AddComponent<ContactProbe>();
    rb.gameObject().AddComponent<ContactProbe>();
    world.RunSeconds(0.5);
    ASSERT_GE(log.size(), 4u);
    // The bumper reaches the volume first; each side in turn, collider object before body object.
    EXPECT_EQ(log[0], "Volume: enter Bumper");
    EXPECT_EQ(log[1], "Bumper: enter Volume");
    EXPECT_EQ(log[2], "Car: enter Volume");
    EXPECT_EQ(volume.enters, 2) << "the car's own box enters later, as a second collider";
}

TEST_F(ContactTest, CollisionRelativeSpeedTellsNineFromEleven) {
    for (float speed : {9.0f, 11.0f}) {
        auto& wall = GameObject::Create("Wall");
        wall.transform().setPosition({speed * 10, 0, 10});
        wall.AddComponent<BoxCollider>().size = {4, 4, 1};
        ContactProbe& probe = wall.AddComponent<ContactProbe>();
        Rigidbody& rb = Box("Car", {speed * 10, 0, 0});
        rb.useGravity = false;
        rb.setVelocity({0, 0, speed});
        world.RunSeconds(1.5);
        ASSERT_EQ(probe.hits, 1) << speed;
        EXPECT_NEAR(probe.lastSpeed, speed, 0.3f);
        EXPECT_EQ(probe.lastSpeed >= 10, speed > 10);
    }
}

// The points of a hit are gathered for whichever side listens, each side seeing the normal
// point towards itself.
TEST_F(ContactTest, CollisionPointsReachTheListeningSideWithItsNormal) {
    for (bool wallListens : {true, false}) {
        const float x = wallListens ? 0.0f : 50.0f;
        auto& wall = GameObject::Create("Wall");
        wall.transform().setPosition({x, 0, 5});
        wall.AddComponent<BoxCollider>().size = {4, 4, 1};
        Rigidbody& rb = Box("Car", {x, 0, 0});
        rb.useGravity = false;
        rb.setVelocity({0, 0, 5});
        ContactProbe& probe = wallListens ? wall.AddComponent<ContactProbe>()
                                          : rb.gameObject().AddComponent<ContactProbe>();
        world.RunSeconds(1.5);
        ASSERT_EQ(probe.hits, 1) << wallListens;
        ASSERT_FALSE(probe.lastContacts.empty()) << wallListens;
        for (const ContactPoint& p : probe.lastContacts) {
            EXPECT_NEAR(p.point.z, 4.5f, 0.1f) << wallListens;  // the wall's near face
            EXPECT_NEAR(p.normal.z, wallListens ? 1.0f : -1.0f, 1e-3f) << wallListens;
        }
    }
}

// A box paired with the ground while well above it (the broadphase pairs widened bounds) is
// still met the step it comes down to it, however long it hovered first.
TEST_F(ContactTest, BoxHoveringOverTheGroundLandsWhenItComesDown) {
    Ground();
    ContactProbe& probe = GameObject::Find("Ground")->AddComponent<ContactProbe>();
    Rigidbody& rb = Box("Crate", {0, 0.35f, 0}, {2, 0.5f, 2});  // 0.1 m up
    rb.useGravity = false;
    Steps(20);
    EXPECT_EQ(probe.hits, 0);
    rb.useGravity = true;
    world.RunSeconds(2);
    EXPECT_EQ(probe.hits, 1);
    EXPECT_NEAR(rb.transform().position().y, 0.25f, 0.02f) << "rests on the ground, not through it";
}

TEST_F(ContactTest, CollisionExitWhenBodiesPart) {
    Ground();
    Rigidbody& rb = Box("Ball", {0, 0.6f, 0});
    auto& probe = rb.gameObject().AddComponent<ContactProbe>();
    world.RunSeconds(0.5);
    EXPECT_EQ(probe.hits, 1);
    rb.setVelocity({0, 12, 0});
    world.RunSeconds(0.3);
    EXPECT_EQ(probe.leaves, 1);
}

TEST_F(ContactTest, LayerMatrixKeepsLayersApart) {
    world.engine().layers().SetCollides(8, 9, false);
    auto& wall = GameObject::Create("Wall");
    wall.setLayer(8);
    wall.transform().setPosition({0, 0, 5});
    wall.AddComponent<BoxCollider>().size = {10, 4, 1};
    Rigidbody& ghost = Mover("Ghost", 0, 10);
    ghost.transform().setPosition({3, 0, 0});
    ghost.gameObject().setLayer(9);
    Rigidbody& solid = Mover("Solid", 0, 10);
    world.RunSeconds(1.5);
    EXPECT_GT(ghost.transform().position().z, 10) << "passes the wall";
    EXPECT_LT(solid.transform().position().z, 5) << "stopped by it";
}

TEST_F(ContactTest, ContactWithAnObjectDestroyedEarlierInTheDeliveryIsDropped) {
    ContactProbe& volume = Volume();
    volume.destroyOtherOnEnter = true;
    Rigidbody& rb = Mover("Doomed", -3, 10);
    rb.gameObject().AddComponent<ContactProbe>();
    Ref<GameObject> handle(rb.gameObject());
    world.RunSeconds(1);
    EXPECT_EQ(volume.enters, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Doomed: enter Volume"), 0)
        << "its own side of the enter comes after it was destroyed";
    EXPECT_EQ(volume.exits, 0) << "a removed collider leaves without an exit";
    EXPECT_FALSE(handle);
}

TEST_F(ContactTest, DisabledColliderStopsMeetingAndReportsNoMore) {
    ContactProbe& volume = Volume();
    Rigidbody& rb = Mover("Mover", -3, 2);
    world.RunSeconds(1.5);
    ASSERT_EQ(volume.enters, 1);
    rb.GetComponent<BoxCollider>()->setEnabled(false);
    int stays = volume.stays;
    world.RunSeconds(0.5);
    EXPECT_EQ(volume.stays, stays);
    EXPECT_EQ(volume.exits, 0);
    rb.GetComponent<BoxCollider>()->setEnabled(true);
    world.RunSeconds(0.1);
    EXPECT_EQ(volume.enters, 2);
}

TEST_F(ContactTest, TriggerBoundsFollowTheObject) {
    auto& go = GameObject::Create("Volume");
    go.transform().setPosition({10, 0, 0});
    go.transform().setEulerAngles({0, 90, 0});
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 4, 6};
    Bounds b = box.bounds();
    EXPECT_NEAR(b.center.x, 10, 1e-4f);
    EXPECT_NEAR(b.extents.x, 3, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1, 1e-4f);
}

namespace {
// Writes down the kind of every contact call it hears, in the order heard.
class OrderProbe : public Component {
public:
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter(Collider&) override { out->push_back("enter"); }
    void OnTriggerStay(Collider&) override { out->push_back("stay"); }
    void OnTriggerExit(Collider&) override { out->push_back("exit"); }
    void OnCollisionEnter(const Collision&) override { out->push_back("hit"); }
    void OnCollisionExit(const Collision&) override { out->push_back("leave"); }
};
}  // namespace

TEST_F(ContactTest, OneStepDeliversTriggersBeforeCollisionsEachKindTogether) {
    std::vector<std::string> heard;
    auto listen = [&](GameObject& go) { go.AddComponent<OrderProbe>().out = &heard; };
    // In the air: a volume with one body inside, one to leave it and one to come in.
    GameObject& volume = Volume().gameObject();
    volume.transform().setPosition({0, 10, 0});
    listen(volume);
    auto floating = [&](const char* name, glm::vec3 at) -> Rigidbody& {
        Rigidbody& rb = Box(name, at);
        rb.useGravity = false;
        listen(rb.gameObject());
        return rb;
    };
    floating("Stays", {1, 10, 0});
    Rigidbody& leaving = floating("Leaves", {-1, 10, 0});
    Rigidbody& coming = floating("Comes", {0, 10, -20});
    // On the ground: a box resting there, to be lifted off, and one above, to be put down.
    Ground();
    Rigidbody& lifted = Box("Lifted", {20, 0.5f, 0});
    listen(lifted.gameObject());
    Rigidbody& dropped = floating("Dropped", {30, 5, 0});
    world.RunSeconds(0.5);
    heard.clear();

    leaving.transform().setPosition({-1, 10, -20});
    coming.transform().setPosition({-1, 10, 0});
    lifted.useGravity = false;
    lifted.transform().setPosition({20, 5, 0});
    dropped.transform().setPosition({30, 0.5f, 0});
    physics().Step(0.02);

    // Each side of each pair hears it: the volume and the body, the body and the ground.
    const std::vector<std::string> expected = {"enter", "enter", "stay", "stay", "stay",
                                               "stay",  "exit",  "exit", "hit",  "leave"};
    EXPECT_EQ(heard, expected);
}
