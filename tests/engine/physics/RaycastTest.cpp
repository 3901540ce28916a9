// Ray casts: distance, layer masks, the trigger choice, terrain and the hit's fields.
#include "engine/core/Layers.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {
struct RaycastTest : PhysicsTest {
    // Along +z from the origin: a trigger at 5 m on layer 8, a solid box at 10 m on layer 9.
    void Build() {
        auto& trigger = GameObject::Create("Trigger");
        trigger.setLayer(8);
        trigger.transform().setPosition({0, 0, 5});
        auto& t = trigger.AddComponent<BoxCollider>();
        t.isTrigger = true;
        // Half the depth of 1 puts the near face at z = 4.5, in front of the wall.
        t.size = {2, 2, 1};
        auto& wall = GameObject::Create("Wall");
        wall.setLayer(9);
        wall.transform().setPosition({0, 0, 10});
        // The near face is at 9.5, which is why a ray limited to 9 misses and one of 9.6 hits.
        wall.AddComponent<BoxCollider>().size = {2, 2, 1};
    }
};
}  // namespace

// The rows vary one choice at a time. With all layers, the nearer trigger wins unless triggers are
// ignored; a mask of layer 9 skips it even when triggers count; a mask of layer 8 with triggers
// ignored leaves nothing to hit.
TEST_F(RaycastTest, HonoursLayerMaskTriggerChoiceAndDistance) {
    Build();
    struct Case {
        std::uint32_t mask;
        QueryTriggerInteraction triggers;
        float maxDistance;
        const char* expected;  // nullptr: no hit
    } cases[] = {
        {LayerMask::kAll, QueryTriggerInteraction::Collide, 100, "Trigger"},
        {LayerMask::kAll, QueryTriggerInteraction::Ignore, 100, "Wall"},
        {LayerMask::kAll, QueryTriggerInteraction::UseGlobal, 100, "Trigger"},
        {1u << 9, QueryTriggerInteraction::Collide, 100, "Wall"},
        {1u << 8, QueryTriggerInteraction::Ignore, 100, nullptr},
        {1u << 0, QueryTriggerInteraction::Collide, 100, nullptr},
        {LayerMask::kAll, QueryTriggerInteraction::Ignore, 9, nullptr},
        {LayerMask::kAll, QueryTriggerInteraction::Ignore, 9.6f, "Wall"},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, c.maxDistance, c.mask, c.triggers);
        SCOPED_TRACE(testing::Message()
                     << "mask " << c.mask << " triggers " << int(c.triggers) << " max " << c.maxDistance);
        // Stops the test on a mismatch, so the name below is read only from a filled hit.
        ASSERT_EQ(got, c.expected != nullptr);
        if (got) {
            EXPECT_EQ(hit.gameObject()->name(), c.expected);
        }
    }
    Physics::setQueriesHitTriggers(false);
    RaycastHit hit;
    // Leaves distance, mask and trigger choice at their defaults, so this also checks that the
    // default trigger choice is the global one.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "Wall") << "UseGlobal follows the global choice";
}

TEST_F(RaycastTest, HitGivesPointNormalDistanceAndBody) {
    Rigidbody& rb = Box("Crate", {0, 0, 10}, {2, 2, 2});
    rb.useGravity = false;
    RaycastHit hit;
    // The direction has length 2, yet the distance expected is 9 and not 4.5: it is measured in
    // metres, not in multiples of the direction. No step has run since the crate was made, so the
    // cast itself must see new colliders.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, &hit, 50));
    EXPECT_NEAR(hit.distance, 9, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    EXPECT_EQ(hit.rigidbody(), &rb);
    EXPECT_EQ(hit.collider, rb.GetComponent<BoxCollider>());
}

TEST_F(RaycastTest, DownwardRayFindsTheTerrainSurface) {
    auto& go = GameObject::Create("Terrain");
    // The terrain starts at its corner, so this offset centres its 100 m square on the origin.
    go.transform().setPosition({-50, 0, -50});
    auto& t = go.AddComponent<TerrainCollider>();
    // 11 samples make 10 gaps of 10 m over the 100 m side. Heights are stored row by row with x
    // running fastest, 121 in all.
    t.resolutionX = t.resolutionZ = 11;
    t.size = {100, 100};
    for (int z = 0; z < 11; ++z)
        for (int x = 0; x < 11; ++x) t.heights.push_back(float(x) * 0.5f);  // rises along +x
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 50, 3}, {0, -1, 0}, &hit, 100));
    // SampleHeight takes terrain-local coordinates: world (5, 3) less the corner (-50, -50) is
    // (55, 53). At x = 55 the ray falls between samples 5 and 6, at 5.5 * 0.5 = 2.75.
    EXPECT_NEAR(hit.point.y, t.SampleHeight(55, 53), 1e-3f);
    EXPECT_NEAR(hit.point.y, 2.75f, 1e-3f);
    EXPECT_LT(hit.normal.x, -0.01f) << "the slope faces down-hill";
}

TEST_F(RaycastTest, BoxRestsOnTerrainAtItsHeight) {
    auto& go = GameObject::Create("Terrain");
    auto& t = go.AddComponent<TerrainCollider>();
    t.resolutionX = t.resolutionZ = 3;
    t.size = {20, 20};
    // One height for each of the 3 x 3 samples. The flat surface at 2 plus half of the 1 m box
    // gives the resting height of 2.5.
    t.heights.assign(9, 2.0f);
    // With the terrain's corner at the origin, (10, 10) is the middle of its 20 m square.
    Rigidbody& rb = Box("Box", {10, 5, 10});
    world.RunSeconds(2);
    EXPECT_NEAR(rb.transform().position().y, 2.5f, 0.05f);
}

TEST_F(RaycastTest, EveryShapeAnswersARayAtItsSurface) {
    // Each shape placed at z = 10, scaled or offset so that its near surface faces the ray at 8.
    auto place = [](const char* name, glm::vec3 at) -> GameObject& {
        auto& go = GameObject::Create(name);
        go.transform().setPosition(at);
        return go;
    };
    auto& box = place("Box", {0, 0, 10}).AddComponent<BoxCollider>();
    box.size = {1, 1, 2};
    box.center = {0, 0, -1};  // spans z 8..10
    auto& sphere = place("Sphere", {5, 0, 10}).AddComponent<SphereCollider>();
    sphere.radius = 1;
    sphere.transform().setLocalScale({2, 2, 2});  // radius 2: surface at 8
    auto& capsule = place("Capsule", {10, 0, 10}).AddComponent<CapsuleCollider>();
    capsule.direction = 2;  // along z: 4 long, caps of 0.5
    capsule.radius = 0.5f;
    // The height includes both caps, so the tip lies half of 4 before the centre: 10 - 2 = 8.
    capsule.height = 4;  // tip at 8
    auto& mesh = place("Mesh", {15, 0, 8}).AddComponent<MeshCollider>();
    mesh.vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // Two triangles share the diagonal from vertex 0 to 2, and the ray at x = 15 meets the square
    // exactly on it, so it must not slip between them. The cross product of their edges points
    // along +z, while the normal expected below is -1, facing the ray.
    mesh.indices = {0, 1, 2, 0, 2, 3};
    // The shapes stand 5 m apart in x, so each ray meets just one of them.
    for (float x : {0.0f, 5.0f, 10.0f, 15.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 0, 0}, {0, 0, 1}, &hit, 50)) << x;
        EXPECT_NEAR(hit.distance, 8, 0.02f) << hit.gameObject()->name();
        EXPECT_NEAR(hit.normal.z, -1, 0.02f) << hit.gameObject()->name();
    }
    RaycastHit hit;
    // The start at z = 9 is inside the box's span of 8 to 10; its far face at 10 is not reported
    // either.
    EXPECT_FALSE(Physics::Raycast({0, 0, 9}, {0, 0, 1}, &hit, 50))
        << "a ray from inside a box does not hit it";
}
