// The rendering components the game uses headless: camera projection, mesh bounds, quality
// levels, lamps that glow with their light, wheels that roll and steer, and the script steps
// that drive input.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/FrontEndSteps.h"
#include "app/ScriptRunner.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LightGlow.h"
#include "engine/render/LodGroup.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/WheelSpin.h"
#include "engine/services/Screen.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

class RenderFixture : public ::testing::Test {
protected:
    RenderFixture() : world_({.registerContent = false}) {
        engine().AddSceneToBuild("a", [](eng::Scene&) {});
        engine().AddSceneToBuild("b", [](eng::Scene&) {});
        engine().LoadSceneNow(0);
    }
    eng::Engine& engine() { return world_.engine(); }
    eng::GameObject& Make(const std::string& name) { return engine().activeScene().CreateGameObject(name); }
    TestWorld world_;
};

void ExpectVec(glm::vec3 a, glm::vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(RenderFixture, CameraShowsPlusXOnTheRightAndMapsWorldToViewportAndBack) {
    auto& cam = Make("Main Camera").AddComponent<eng::Camera>();
    cam.gameObject().setTag("MainCamera");
    cam.transform().setPosition({0, 1, -10});
    EXPECT_EQ(eng::Camera::main(), &cam);

    ExpectVec(cam.WorldToViewportPoint({0, 1, 0}), {0.5f, 0.5f, 10});
    glm::vec3 right = cam.WorldToViewportPoint({2, 1, 0});
    glm::vec3 up = cam.WorldToViewportPoint({0, 3, 0});
    EXPECT_GT(right.x, 0.5f);
    EXPECT_GT(up.y, 0.5f);
    EXPECT_LT(cam.WorldToViewportPoint({0, 1, -20}).z, 0) << "behind the camera";
    // At 60 degrees the top edge at distance 10 is 10 * tan(30) above the centre.
    EXPECT_NEAR(cam.WorldToViewportPoint({0, 1 + 10 * std::tan(glm::radians(30.0f)), 0}).y, 1, 1e-3f);

    // Turned 90 degrees to the right it looks along +x; what was on its right is now behind it.
    cam.transform().setLocalEulerAngles({0, 90, 0});
    ExpectVec(cam.WorldToViewportPoint({10, 1, -10}), {0.5f, 0.5f, 10});
    glm::vec3 p{4, 2.5f, -7};
    cam.fieldOfView = 45;
    ExpectVec(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(p)), p, 1e-2f);
    glm::vec3 s = cam.WorldToScreenPoint(p);
    ExpectVec(cam.ScreenToWorldPoint(s), p, 1e-2f);
}

TEST_F(RenderFixture, PrimitiveMeshesAndRenderersKnowTheirBounds) {
    struct Case {
        const char* what;
        eng::MeshRef mesh;
        glm::vec3 min, max;
    };
    const Case cases[] = {
        {"box", eng::Mesh::Box({2, 4, 6}), {-1, -2, -3}, {1, 2, 3}},
        {"cylinder", eng::Mesh::Cylinder(0.5f, 2, 32), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"sphere", eng::Mesh::Sphere(1, 16, 32), {-1, -1, -1}, {1, 1, 1}},
        {"plane", eng::Mesh::Plane(10, 4), {-5, 0, -2}, {5, 0, 2}},
        {"ramp", eng::Mesh::Ramp(4, 1, 6), {-2, 0, -3}, {2, 1, 3}},
        {"terrain",
         eng::Mesh::Heightfield(20, 10, 8, [](float x, float) { return x * 0.1f; }),
         {-10, -1, -5},
         {10, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectVec(c.mesh->bounds().min(), c.min, 2e-3f);
        ExpectVec(c.mesh->bounds().max(), c.max, 2e-3f);
        EXPECT_EQ(c.mesh->indices.size() % 3, 0u);
        for (const glm::vec3& n : c.mesh->normals) EXPECT_NEAR(glm::length(n), 1, 1e-3f);
    }
    // The terrain's normals lean away from the slope (up and towards -x for height rising with x).
    auto terrain = cases[5].mesh;
    EXPECT_GT(terrain->normals[40].y, 0.9f);
    EXPECT_LT(terrain->normals[40].x, 0);

    auto& go = Make("Crate");
    go.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box({2, 2, 2});
    auto& r = go.AddComponent<eng::MeshRenderer>();
    go.transform().setPosition({10, 0, 0});
    go.transform().setLocalScale({1, 3, 1});
    go.transform().setLocalEulerAngles({0, 45, 0});
    eng::Bounds b = r.bounds();
    ExpectVec(b.center, {10, 0, 0});
    ExpectVec(b.extents, {std::sqrt(2.0f), 3, std::sqrt(2.0f)});
    EXPECT_EQ(r.lightmapIndex, -1);
}

TEST_F(RenderFixture, QualityLevelIsClampedAndLowDrawsFewerLights) {
    EXPECT_EQ(eng::QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(eng::QualitySettings::postProcessingAllowed());
    int high = eng::QualitySettings::pixelLightCount();
    eng::QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(eng::QualitySettings::GetQualityLevel(), 2);
    eng::QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(eng::QualitySettings::GetQualityLevel(), 0);
    EXPECT_LT(eng::QualitySettings::pixelLightCount(), high);
    EXPECT_LE(eng::QualitySettings::vertexLightCount(), 2);
    EXPECT_FALSE(eng::QualitySettings::postProcessingAllowed());
}

TEST_F(RenderFixture, LampLensGlowsWithItsLightAndGoesDarkWhenItIsOff) {
    auto& lamp = Make("Headlight_L");
    auto& light = lamp.AddComponent<eng::Light>();
    light.color = {1, 0.5f, 0, 1};
    lamp.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box();
    auto& r = lamp.AddComponent<eng::MeshRenderer>();
    auto shared = eng::Material::Make("Lens", eng::MaterialLook::Unlit, {1, 1, 1, 1});
    r.material = shared;
    auto& glow = lamp.AddComponent<eng::LightGlow>();
    glow.light = &light;
    glow.gain = 2;

    light.intensity = 0.5f;
    world_.RunFrames(1);
    ExpectVec(r.material->emissionColor, {1, 0.5f, 0});
    EXPECT_NE(r.material, shared) << "the glow works on the lamp's own copy";
    ExpectVec(shared->emissionColor, {0, 0, 0});
    light.setEnabled(false);
    world_.RunFrames(1);
    ExpectVec(r.material->emissionColor, {0, 0, 0});
}

TEST_F(RenderFixture, WheelsRollWithTheDistanceAndSteerIntoTheTurn) {
    auto& car = Make("Car");
    auto& wheel = Make("Wheel_0L");
    wheel.transform().SetParent(&car.transform(), false);
    auto& spin = wheel.AddComponent<eng::WheelSpin>();
    spin.radius = 0.5f;
    spin.steers = true;
    spin.wheelbase = 3;
    world_.RunFrames(1);
    // Half a turn of the tyre's circumference: 180 degrees.
    car.transform().setPosition({0, 0, std::numbers::pi_v<float> * 0.5f});
    world_.RunFrames(1);
    EXPECT_NEAR(spin.spinAngle(), 180, 0.5f);
    // Driving forwards while turning right steers right.
    for (int i = 0; i < 60; ++i) {
        car.transform().Translate({0, 0, 0.2f});
        car.transform().Rotate({0, 1.0f, 0});
        world_.RunFrames(1);
    }
    EXPECT_GT(spin.steerAngle(), 5);
    EXPECT_LE(spin.steerAngle(), spin.maxSteerAngle);
}

// Parts of a large mesh draw finer near the main camera and coarser far from it, nearer to the
// camera at the cheaper levels, switched in play; a part whose object is gone is skipped.
TEST_F(RenderFixture, LevelsOfDetailFollowTheCameraAndTheQualityLevel) {
    auto& cam = Make("Main Camera").AddComponent<eng::Camera>();
    cam.gameObject().setTag("MainCamera");
    eng::GameObject& root = Make("Ground");
    auto& lod = root.AddComponent<eng::LodGroup>();
    lod.reach = {100, 300};
    std::vector<eng::MeshFilter*> filters;
    std::vector<std::vector<eng::MeshRef>> meshes;
    for (float x : {0.0f, 200.0f, 1000.0f}) {
        eng::GameObject& part = Make("Part");
        part.transform().SetParent(&root.transform(), false);
        part.transform().setPosition({x, 0, 0});
        auto& filter = part.AddComponent<eng::MeshFilter>();
        meshes.push_back({eng::Mesh::Box({10, 1, 10}), eng::Mesh::Box({10, 1, 10}), eng::Mesh::Box({10, 1, 10})});
        lod.Add(filter, meshes.back());
        filters.push_back(&filter);
        EXPECT_EQ(filter.mesh, meshes.back().back()) << "the coarsest until the first choice";
    }
    struct Case {
        int quality;
        float cameraX;
        int levels[3];
    };
    // Parts 5 m either side of their middle: the box's near side counts.
    const Case cases[] = {
        {eng::QualitySettings::kHigh, 0, {0, 1, 2}},
        {eng::QualitySettings::kHigh, 600, {2, 2, 2}},
        {eng::QualitySettings::kHigh, 800, {2, 2, 1}},
        {eng::QualitySettings::kHigh, 120, {1, 0, 2}},
        {eng::QualitySettings::kHigh, 1100, {2, 2, 0}},
        {eng::QualitySettings::kLow, 0, {0, 2, 2}},  // reaches of 40 and 120 m
        {eng::QualitySettings::kLow, 170, {2, 0, 2}},
        {eng::QualitySettings::kLow, 120, {1, 1, 2}},
        {eng::QualitySettings::kMedium, 120, {1, 1, 2}},  // 70 and 210 m
    };
    for (const Case& c : cases) {
        eng::QualitySettings::SetQualityLevel(c.quality);
        cam.transform().setPosition({c.cameraX, 2, 0});
        world_.RunFrames(1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lod.levelOf(i), c.levels[i]) << "quality " << c.quality << " camera at " << c.cameraX;
            EXPECT_EQ(filters[std::size_t(i)]->mesh, meshes[std::size_t(i)][std::size_t(c.levels[i])]);
        }
    }
    eng::Destroy(filters[1]->gameObject());
    cam.transform().setPosition({0, 2, 0});
    world_.RunFrames(1);
    EXPECT_EQ(lod.levelOf(0), 0);
    EXPECT_EQ(lod.levelOf(1), -1);
    eng::QualitySettings::SetQualityLevel(eng::QualitySettings::kHigh);
}

TEST_F(RenderFixture, SceneLoadPutsSkyAndFogBackToDefaults) {
    engine().AddSystem<eng::RenderSystem>(std::make_unique<eng::RenderSystem>());
    eng::RenderSettings::current().fog = true;
    eng::RenderSettings::current().fogDensity = 0.5f;
    world_.LoadScene("b");
    EXPECT_FALSE(eng::RenderSettings::current().fog);
    EXPECT_EQ(eng::RenderSettings::current().fogDensity, eng::RenderEnvironment{}.fogDensity)
        << "the default, not any other value";
    world_.RunFrames(2);
    EXPECT_EQ(eng::RenderSystem::Of(engine())->framesDrawn(), 2);
    EXPECT_FALSE(eng::RenderSystem::Of(engine())->hasWindow());
}

TEST_F(RenderFixture, ScriptStepsHoldReleaseAndTapInputs) {
    app::RegisterFrontEndSteps();
    std::string error;
    auto script = app::ScriptRunner::FromText(
        "hold Vertical 0.5\nhold space 1\nhold tilt -0.4\nwait 0.1\nrelease space\nrelease Vertical\n"
        "key escape\nscreenshot shot.png\nquit\n",
        "steps", error);
    ASSERT_TRUE(script) << error;
    script->Attach(engine());
    auto& in = engine().input();
    std::vector<std::string> seen;
    int escapeDowns = 0;
    for (int i = 0; i < 30 && !engine().quitRequested(); ++i) {
        engine().Frame(TestWorld::kFrame);
        if (in.GetKeyDown("escape")) ++escapeDowns;
        if (i == 1) {
            EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0.5f);
            EXPECT_TRUE(in.GetKey("space"));
            EXPECT_FLOAT_EQ(in.acceleration().x, -0.4f);
        }
        ASSERT_NE(script->Tick(), app::ScriptRunner::Status::Failed) << script->failure();
    }
    EXPECT_TRUE(engine().quitRequested());
    EXPECT_FALSE(in.GetKey("space"));
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0);
    EXPECT_FALSE(in.GetKey("escape"));
    EXPECT_EQ(escapeDowns, 1) << "a key tap is seen going down once";

    for (const char* bad : {"hold space", "hold space lots", "release", "key", "screenshot"}) {
        EXPECT_FALSE(app::ScriptRunner::FromText(bad, "bad", error)) << bad;
    }
}

}  // namespace
