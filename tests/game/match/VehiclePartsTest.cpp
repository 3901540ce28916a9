// The small parts vehicle templates and effects are put together with: timed removal and collider
// switching, the centre-of-mass marker, the shadow projector, and the copied per-renderer lighting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/prefabs/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/match/KDX_DelayedColliderEnable.h"
#include "game/match/KDX_ProjectorRotation.h"
#include "game/match/KDX_RoadPooling.h"
#include "game/match/KDX_SelfDestroy.h"
#include "game/match/KDX_SetCOM.h"
#include "game/menu/KDX_SetLightmapsManually.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

// Builds small objects by hand in an empty scene, runs frames and compares what the parts did with
// results worked out beforehand. The world starts without the game's content, so the tests on
// shipped vehicles register the templates themselves first. Where a loop builds new objects for
// its cases, it destroys them and runs a frame before the next one, so that nothing of the last
// case is left in the scene. The time scale is global, and the tests that change it put it back to
// 1.
struct PartsTest : ::testing::Test {
    TestWorld world{{.registerContent = false}};
    PartsTest() {
        world.engine().AddSceneToBuild("empty", [](eng::Scene&) {});
        world.engine().LoadSceneNow(0);
    }
    // Creates in the active scene, which the constructor has loaded by then; a parent is attached
    // before the caller sets a local pose.
    eng::GameObject& Object(const std::string& name, eng::GameObject* parent = nullptr) {
        eng::GameObject& go = world.engine().activeScene().CreateGameObject(name);
        if (parent) go.transform().SetParent(&parent->transform(), false);
        return go;
    }
};

// Both timers count game time from the object's first frame, not from when it was built.
TEST_F(PartsTest, SelfRemovalAndLateCollidersCountGameTimeFromTheFirstFrame) {
    struct Case {
        const char* what;
        // Three seconds is longer than both delays, so a timer started at building would have run
        // out before the object is shown.
        double waitInactive;  // s the object is built but not yet shown
        float timeScale;
    };
    const Case cases[] = {
        {"shown at once", 0, 1},
        {"shown three seconds after it was built", 3, 1},
        {"at double speed", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Time::setTimeScale(c.timeScale);
        eng::GameObject& puff = Object("puff");
        // Switched off before the component is added, so that its first frame comes only after
        // SetActive(true) below.
        puff.SetActive(false);
        puff.AddComponent<KDX_SelfDestroy>();
        eng::GameObject& sensor = Object("sensor");
        sensor.SetActive(false);
        auto& box = sensor.AddComponent<eng::BoxCollider>();
        box.isTrigger = true;
        box.setEnabled(false);  // as the template leaves it
        sensor.AddComponent<KDX_DelayedColliderEnable>();
        world.RunSeconds(c.waitInactive);
        puff.SetActive(true);
        sensor.SetActive(true);
        // This reference turns empty when the object is destroyed, which lets the checks below ask
        // about it after puff itself may no longer be used.
        eng::Ref<eng::GameObject> puffRef = &puff;
        // Game seconds since they showed, on the frame clock.
        double shown = 0;
        auto runTo = [&](double gameSeconds) {
            // The world runs in real seconds, so game time is divided by the scale: at 2, going
            // from 0.45 to 0.8 takes 0.175 s.
            world.RunSeconds((gameSeconds - shown) / c.timeScale);
            shown = gameSeconds;
        };

        // The stops lie on both sides of the two deadlines: 0.45 and 0.8 around half a second, 0.8
        // and 1.1 around one second.
        runTo(0.45);
        EXPECT_FALSE(box.enabled()) << "the collider waits half a second";
        runTo(0.8);
        EXPECT_TRUE(box.enabled());
        EXPECT_TRUE(puffRef) << "a second has not yet passed";
        runTo(1.1);
        EXPECT_FALSE(puffRef) << "gone after a second";
        // The sensor does not remove itself; the frame after this lets the destruction take effect
        // before the next case.
        eng::Destroy(sensor);
        world.RunFrames(1);
    }
    eng::Time::setTimeScale(1);
}

TEST_F(PartsTest, NothingIsRemovedOrSwitchedWhileTheGameIsPaused) {
    eng::GameObject& puff = Object("puff");
    puff.AddComponent<KDX_SelfDestroy>();
    eng::GameObject& sensor = Object("sensor");
    auto& box = sensor.AddComponent<eng::BoxCollider>();
    box.setEnabled(false);
    sensor.AddComponent<KDX_DelayedColliderEnable>();
    // This frame starts both timers before the pause, so the test covers running timers and not
    // ones that have yet to start.
    world.RunFrames(1);
    eng::Time::setTimeScale(0);
    world.RunSeconds(5);
    EXPECT_FALSE(box.enabled());
    EXPECT_NE(world.engine().FindByName("puff"), nullptr);
    eng::Time::setTimeScale(1);
    world.RunSeconds(1.1);
    EXPECT_TRUE(box.enabled());
    EXPECT_EQ(world.engine().FindByName("puff"), nullptr);
}

TEST_F(PartsTest, CentreOfMassGoesWhereTheMarkerStandsInTheBodysOwnFrame) {
    struct Case {
        const char* what;
        glm::vec3 rootAt, rootTurn;      // the body's pose
        glm::vec3 holderTurn, markerAt;  // the marker under a turned holder
        glm::vec3 expected;              // in the body's frame
    };
    // In the third case the quarter turn about y carries (1, 0, 0) to (0, 0, -1), so copying the
    // marker's local position would fail; the body's own place and turn drop out of the result.
    const Case cases[] = {
        {"straight under the body", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, -0.4f, 0.2f}, {0, -0.4f, 0.2f}},
        {"body moved and turned", {30, 2, -8}, {10, 75, -20}, {0, 0, 0}, {0.3f, 0.1f, -1}, {0.3f, 0.1f, -1}},
        {"marker under a holder turned a quarter", {5, 0, 5}, {0, 40, 0}, {0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::GameObject& truck = Object("truck");
        truck.transform().setPosition(c.rootAt);
        truck.transform().setEulerAngles(c.rootTurn);
        auto& body = truck.AddComponent<eng::Rigidbody>();
        body.useGravity = false;
        truck.AddComponent<eng::BoxCollider>().size = {2, 1, 4};
        eng::GameObject& holder = Object("holder", &truck);
        holder.transform().setLocalEulerAngles(c.holderTurn);
        eng::GameObject& marker = Object("COM", &holder);
        marker.transform().setLocalPosition(c.markerAt);
        truck.AddComponent<KDX_SetCOM>().COM = &marker.transform();
        world.RunFrames(1);
        const glm::vec3 com = body.centerOfMass();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(com[i], c.expected[i], 1e-4f) << i;
        eng::Destroy(truck);
        world.RunFrames(1);
    }
}

TEST_F(PartsTest, WithoutAMarkerTheCentreOfMassFollowsTheColliders) {
    eng::GameObject& truck = Object("truck");
    auto& body = truck.AddComponent<eng::Rigidbody>();
    auto& box = truck.AddComponent<eng::BoxCollider>();
    // Raised by half a metre so that the centre does not sit at the origin, where a component
    // writing a zero point would go unnoticed.
    box.center = {0, 0.5f, 0};
    const glm::vec3 before = body.centerOfMass();
    truck.AddComponent<KDX_SetCOM>();
    world.RunFrames(1);
    EXPECT_EQ(body.centerOfMass(), before);
}

TEST_F(PartsTest, EveryDrivableTemplateCarriesItsCentreOfMassMarker) {
    content::RegisterDrivableVehicles(world.engine());
    for (const char* name : {"PickupTruck", "CargoTruck", "ArmyTank"}) {
        SCOPED_TRACE(name);
        eng::PrefabRef prefab = world.engine().FindPrefab(name);
        ASSERT_TRUE(prefab);
        eng::GameObject& truck = eng::Instantiate(prefab, {0, 50, 0}, glm::quat(1, 0, 0, 0));
        world.RunFrames(1);
        auto* setCom = truck.GetComponent<KDX_SetCOM>();
        ASSERT_NE(setCom, nullptr);
        ASSERT_TRUE(setCom->COM);
        // Taken into the truck's own frame, the one the centre of mass is given in, so where the
        // truck has got to after the frame has no effect.
        const glm::vec3 marker = truck.transform().InverseTransformPoint(setCom->COM->position());
        const glm::vec3 com = truck.GetComponent<eng::Rigidbody>()->centerOfMass();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(com[i], marker[i], 1e-3f) << i;
        eng::Destroy(truck);
        world.RunFrames(1);
    }
}

TEST_F(PartsTest, ProjectorPointsDownAndTurnsOnlyWithTheHeading) {
    struct Case {
        glm::vec3 vehicle;  // Euler angles, degrees
    };
    const Case cases[] = {{{0, 0, 0}}, {{0, 135, 0}}, {{20, -60, 0}}, {{-15, 30, 35}}, {{0, 200, 170}}};
    eng::GameObject& truck = Object("truck");
    eng::GameObject& model = Object("Model", &truck);
    eng::GameObject& projector = Object("Projector", &model);
    projector.AddComponent<KDX_ProjectorRotation>();
    eng::GameObject& patch = Object("BlobShadow", &projector);
    // Turns the patch back by the projector's own pitch, so its up axis points at the sky once the
    // projector points down.
    patch.transform().setLocalEulerAngles({-KDX_ProjectorRotation::kDown, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vehicle.x << ", " << c.vehicle.y << ", " << c.vehicle.z);
        truck.transform().setEulerAngles(c.vehicle);
        world.RunFrames(1);
        const glm::vec3 down = projector.transform().forward();
        EXPECT_NEAR(down.y, -1, 1e-4f);
        // The projector's top edge points along the vehicle's heading on the ground.
        const glm::vec3 heading = truck.transform().forward();
        // Pitch shortens the heading on the ground, to about 0.94 at 20 degrees, so it is
        // normalised before the comparison; no case points the truck straight up, where the length
        // would be zero.
        const glm::vec2 flat = glm::normalize(glm::vec2(heading.x, heading.z));
        const glm::vec3 top = projector.transform().up();
        EXPECT_NEAR(top.y, 0, 1e-4f);
        EXPECT_NEAR(std::abs(glm::dot(glm::vec2(top.x, top.z), flat)), 1, 1e-3f);
        // The shadow patch lies flat on the ground.
        EXPECT_NEAR(patch.transform().up().y, 1, 1e-4f);
    }
}

TEST_F(PartsTest, ShippedVehiclesCastTheirShadowPatchFromAProjector) {
    content::RegisterDrivableVehicles(world.engine());
    eng::GameObject& truck = eng::Instantiate(world.engine().FindPrefab("PickupTruck"), {0, 50, 0},
                                              glm::angleAxis(glm::radians(25.0f), glm::vec3(0, 0, 1)));
    world.RunFrames(1);
    auto* patch = truck.GetComponentInChildren<eng::ContactShadow>();
    ASSERT_NE(patch, nullptr);
    // Searching upward from the patch proves that it hangs under the projector; finding both
    // somewhere on the truck would not.
    ASSERT_NE(patch->GetComponentInParent<KDX_ProjectorRotation>(), nullptr);
    EXPECT_NEAR(patch->transform().up().y, 1, 1e-4f) << "flat under a truck rolled 25 degrees";
}

// ---- per-renderer lighting

eng::MeshRenderer& Drawn(eng::GameObject& go) {
    go.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box({1, 1, 1});
    return go.AddComponent<eng::MeshRenderer>();
}

TEST_F(PartsTest, LightingIsCopiedRendererByRendererAsFarAsTheShorterModelGoes) {
    // The reference: three renderers in hierarchy order (root, child, grandchild), each lit its own way.
    eng::GameObject& ref = Object("reference");
    eng::GameObject& refChild = Object("a", &ref);
    eng::GameObject& refGrand = Object("b", &refChild);
    std::vector<eng::Renderer*> from = {&Drawn(ref), &Drawn(refChild), &Drawn(refGrand)};
    for (int i = 0; i < 3; ++i) {
        // Indices 2, 3 and 4 differ from one another and from the unlit -1, so a renderer matched
        // to the wrong partner shows.
        from[i]->lightmapIndex = i + 2;
        from[i]->lightmapScaleOffset = {0.5f, 0.5f, 0.1f * float(i), 0};
        from[i]->castShadows = i != 1;
        from[i]->receiveShadows = i == 1;
    }
    struct Case {
        const char* what;
        int targetRenderers;
        // The smaller of the two renderer counts: three in the reference against 2, 3 and 4 in the
        // target.
        int copied;
    };
    const Case cases[] = {{"a shorter copy", 2, 2}, {"the same model", 3, 3}, {"a longer copy", 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::GameObject& target = Object("target");
        std::vector<eng::Renderer*> to = {&Drawn(target)};
        eng::GameObject* parent = &target;
        for (int i = 1; i < c.targetRenderers; ++i) {
            // Each part hangs under the one before, a single chain like the reference, so the list
            // stays in hierarchy order.
            parent = &Object("part", parent);
            to.push_back(&Drawn(*parent));
        }
        KDX_SetLightmapsManually::Instance()->AlignLightmaps(ref, target);
        for (int i = 0; i < c.targetRenderers; ++i) {
            SCOPED_TRACE(i);
            const bool copied = i < c.copied;
            // Only the chosen side is evaluated, so the fourth target renderer, i = 3, does not
            // read past the end of the reference list; it must keep the default of -1.
            EXPECT_EQ(to[i]->lightmapIndex, copied ? from[i]->lightmapIndex : -1);
            EXPECT_EQ(to[i]->lightmapScaleOffset,
                      copied ? from[i]->lightmapScaleOffset : glm::vec4(1, 1, 0, 0));
            EXPECT_EQ(to[i]->castShadows, copied ? from[i]->castShadows : true);
            EXPECT_EQ(to[i]->receiveShadows, copied ? from[i]->receiveShadows : true);
        }
        eng::Destroy(target);
        world.RunFrames(1);
    }
    // The copier was made once, on its own object, and is found again.
    int copiers = 0;
    for (auto* c : world.engine().FindObjectsOfType<KDX_SetLightmapsManually>()) {
        ++copiers;
        EXPECT_EQ(c->gameObject().name(), "SetLightmaps");
    }
    // The loop above asked for the instance three times, once a case, and those calls must have
    // shared one copier.
    EXPECT_EQ(copiers, 1);
}

TEST_F(PartsTest, RoadCopiesKeepTheLightingTheScenePutOnTheirTemplate) {
    eng::PrefabRef kind = eng::MakePrefab("lane", [](eng::GameObject& root) {
        eng::GameObject& slab = root.scene().CreateGameObject("asphalt");
        slab.transform().SetParent(&root.transform(), false);
        slab.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box({12, 0.2f, 40});
        slab.AddComponent<eng::MeshRenderer>();
    });
    // Filled in by the scene builder, so it stays null until LoadScene has run it.
    KDX_RoadPooling* pool = nullptr;
    world.engine().AddSceneToBuild("road", [&](eng::Scene& s) {
        eng::GameObject& placed = eng::Instantiate(kind, {0, 0, 0}, glm::quat(1, 0, 0, 0));
        auto* slab = placed.GetComponentInChildren<eng::Renderer>();
        // The prefab itself keeps its defaults, so segments built from it instead of copied from
        // the placed one would lose both values.
        slab->receiveShadows = false;  // set on the placed template, after its building
        slab->lightmapIndex = 4;
        pool = &s.CreateGameObject("KDX_RoadPooling").AddComponent<KDX_RoadPooling>();
        pool->roadAmountInPool = 3;
        pool->roadObjects.push_back({&placed});
    });
    world.LoadScene("road");
    ASSERT_EQ(pool->roads.size(), 3u);
    for (const auto& seg : pool->roads) {
        // The true argument includes inactive objects, since waiting segments may be switched off.
        auto* r = seg->GetComponentInChildren<eng::Renderer>(true);
        EXPECT_FALSE(r->receiveShadows);
        EXPECT_EQ(r->lightmapIndex, 4);
    }
}

}  // namespace
