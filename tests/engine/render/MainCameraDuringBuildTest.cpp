// Camera::main() seen from the Awake of an object built in the same batch as the camera.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

namespace {

struct AsksForTheCamera : eng::Component {
    eng::Camera* seen = nullptr;
    void Awake() override { seen = eng::Camera::main(); }
};

TEST(MainCameraDuringBuild, AnEarlierObjectsAwakeFindsTheSceneCamera) {
    testing_support::TestWorld world({.registerContent = false});
    world.engine().BeginConstruction();
    auto& asker = eng::GameObject::Create("Asker").AddComponent<AsksForTheCamera>();
    eng::GameObject& camObject = eng::GameObject::Create("Camera");
    camObject.setTag("MainCamera");
    eng::Camera& cam = camObject.AddComponent<eng::Camera>();
    world.engine().EndConstruction();
    EXPECT_EQ(asker.seen, &cam) << "the camera is enabled on an active object when the asker wakes";
}

}  // namespace
