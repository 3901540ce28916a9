// Shapes follow their fields: each field a shape is built from, changed between steps, gives a
// new shape before the next one; a static collider that comes under a body becomes its shape.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {

constexpr float kMiss = -1;  // the ray hits nothing

// Distance along a ray to the first solid thing, or kMiss.
float RayDistance(glm::vec3 from, glm::vec3 dir) {
    RaycastHit hit;
    if (!Physics::Raycast(from, dir, &hit, 50, LayerMask::kAll, QueryTriggerInteraction::Ignore))
        return kMiss;
    return hit.distance;
}

struct Case {
    const char* name;
    std::function<void(GameObject&)> build;
    std::function<void(GameObject&)> change;
    float before, after;  // distance from 10 m in front of the object (or above a terrain)
    bool down = false;    // the ray comes from above instead of along +z
};

// A quad facing the ray, split so that the ray meets the first triangle only.
void Quad(MeshCollider& m, float z) {
    // New buffers: samples rewritten in place are not looked for.
    m.vertices = std::vector<glm::vec3>{{-2, -1, z}, {1, -1, z}, {1, 1, z}, {-2, 1, z}};
    m.indices = std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3};
}

// A terrain of 3 × 3 samples over 10 × 10 m, centred on its object's x and z.
TerrainCollider& Terrain(GameObject& go, float height) {
    auto& t = go.AddComponent<TerrainCollider>();
    t.resolutionX = t.resolutionZ = 3;
    t.size = {10, 10};
    t.heights.assign(9, height);
    return t;
}

}  // namespace

TEST_F(PhysicsTest, EveryShapeFieldChangedBetweenStepsRebuildsTheShape) {
    const Case cases[] = {
        {"box size",
         [](GameObject& go) {
             go.AddComponent<BoxCollider>().size = {2, 2, 2};
         },
         [](GameObject& go) {
             go.GetComponent<BoxCollider>()->size = {4, 4, 4};
         },
         9, 8},
        {"box centre",
         [](GameObject& go) {
             go.AddComponent<BoxCollider>().size = {2, 2, 2};
         },
         [](GameObject& go) {
             go.GetComponent<BoxCollider>()->center = {0, 0, -1};
         },
         9, 8},
        {"object scale",
         [](GameObject& go) {
             go.AddComponent<BoxCollider>().size = {2, 2, 2};
         },
         [](GameObject& go) {
             go.transform().setLocalScale({2, 2, 2});
         },
         9, 8},
        {"sphere radius", [](GameObject& go) { go.AddComponent<SphereCollider>().radius = 1; },
         [](GameObject& go) { go.GetComponent<SphereCollider>()->radius = 2; }, 9, 8},
        {"sphere centre", [](GameObject& go) { go.AddComponent<SphereCollider>().radius = 1; },
         [](GameObject& go) {
             go.GetComponent<SphereCollider>()->center = {0, 0, 1};
         },
         9, 10},
        {"capsule height",
         [](GameObject& go) {
             auto& c = go.AddComponent<CapsuleCollider>();
             c.direction = 2, c.radius = 0.5f, c.height = 2;
         },
         [](GameObject& go) { go.GetComponent<CapsuleCollider>()->height = 4; }, 9, 8},
        {"capsule radius",
         [](GameObject& go) {
             auto& c = go.AddComponent<CapsuleCollider>();
             c.direction = 1, c.radius = 0.5f, c.height = 4;
         },
         [](GameObject& go) { go.GetComponent<CapsuleCollider>()->radius = 1; }, 9.5f, 9},
        {"capsule direction",
         [](GameObject& go) {
             auto& c = go.AddComponent<CapsuleCollider>();
             c.direction = 1, c.radius = 0.5f, c.height = 4;
         },
         [](GameObject& go) { go.GetComponent<CapsuleCollider>()->direction = 2; }, 9.5f, 8},
        {"capsule centre",
         [](GameObject& go) {
             auto& c = go.AddComponent<CapsuleCollider>();
             c.direction = 1, c.radius = 0.5f, c.height = 4;
         },
         [](GameObject& go) {
             go.GetComponent<CapsuleCollider>()->center = {0, 0, -2};
         },
         9.5f, 7.5f},
        {"mesh vertices", [](GameObject& go) { Quad(go.AddComponent<MeshCollider>(), 0); },
         [](GameObject& go) { Quad(*go.GetComponent<MeshCollider>(), -2); }, 10, 8},
        {"mesh indices", [](GameObject& go) { Quad(go.AddComponent<MeshCollider>(), 0); },
         [](GameObject& go) {
             go.GetComponent<MeshCollider>()->indices = {0, 2, 3};
         },
         10, kMiss},
        {"terrain heights", [](GameObject& go) { Terrain(go, 0); },
         [](GameObject& go) { go.GetComponent<TerrainCollider>()->heights = std::vector<float>(9, 3.0f); },
         10, 7, true},
        {"terrain size", [](GameObject& go) { Terrain(go, 0); },
         [](GameObject& go) {
             go.GetComponent<TerrainCollider>()->size = {4, 4};
         },
         10, kMiss, true},
        {"terrain resolution", [](GameObject& go) { Terrain(go, 0).heights = {0, 0, 0, 0, 4, 0, 0, 0, 0}; },
         // Rows of two samples: the 4 m sample moves to the far row, the middle is flat.
         [](GameObject& go) { go.GetComponent<TerrainCollider>()->resolutionX = 2; }, 6, 10, true},
        {"switched to a trigger",
         [](GameObject& go) {
             go.AddComponent<BoxCollider>().size = {2, 2, 2};
         },
         [](GameObject& go) { go.GetComponent<BoxCollider>()->isTrigger = true; }, 9, kMiss},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 30;
        auto& go = GameObject::Create(c.name);
        go.transform().setPosition({x, 0, 0});
        c.build(go);
        if (auto* t = go.GetComponent<TerrainCollider>())
            go.transform().setPosition({x - t->size.x / 2, 0, -5});
        glm::vec3 from = c.down ? glm::vec3(x, 10, 0) : glm::vec3(x, 0, -10);
        glm::vec3 dir = c.down ? glm::vec3(0, -1, 0) : glm::vec3(0, 0, 1);
        Steps(1);
        EXPECT_NEAR(RayDistance(from, dir), c.before, 0.02f);
        c.change(go);
        Steps(1);
        EXPECT_NEAR(RayDistance(from, dir), c.after, 0.02f);
    }
}

TEST_F(PhysicsTest, StaticColliderThatBecomesABodyFallsAndLandsAsOne) {
    Ground();
    auto& crate = GameObject::Create("Crate");
    crate.transform().setPosition({0, 3, 0});
    crate.AddComponent<BoxCollider>();
    Steps(5);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 3) << "static: it hangs where it was put";
    crate.AddComponent<Rigidbody>();
    world.RunSeconds(2);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "its box is now the body's shape";
}
