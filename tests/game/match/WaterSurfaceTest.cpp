// Where a wheel is in water: inside the sheet's extent, at its surface or on its bed a little
// under it, on a turned and moved sheet as on a plain one; and only while the sheet is there.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/match/WaterSurface.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(WaterSurfaceTest, PointsInAndOutOfAPlacedAndTurnedSheet) {
    testing_support::TestWorld world{{.registerContent = false}};
    auto& go = eng::GameObject::Create("Water");
    go.transform().setPosition({100, 2, 50});
    go.transform().setEulerAngles({0, 90, 0});  // 40 m along x in the world, 10 m along z
    go.AddComponent<WaterSurface>().size = {10, 0.02f, 40};
    struct Case {
        glm::vec3 at;
        bool wet;
        const char* what;
    };
    const Case cases[] = {
        {{100, 2, 50}, true, "the middle"},
        {{119, 2.01f, 54}, true, "near a corner, at the surface"},
        {{100, 1.5f, 50}, true, "on the bed under the sheet"},
        {{121, 2, 50}, false, "past the end along x"},
        {{100, 2, 56}, false, "past the side along z (the sheet is turned)"},
        {{100, 2.5f, 50}, false, "above the water"},
        {{100, 1.0f, 50}, false, "far below it"},
    };
    for (const Case& c : cases) EXPECT_EQ(WaterSurface::At(c.at) != nullptr, c.wet) << c.what;

    go.SetActive(false);
    EXPECT_EQ(WaterSurface::At({100, 2, 50}), nullptr) << "a hidden sheet holds no water";
    go.SetActive(true);
    EXPECT_NE(WaterSurface::At({100, 2, 50}), nullptr);
    eng::Destroy(go);
    world.RunFrames(1);
    EXPECT_EQ(WaterSurface::At({100, 2, 50}), nullptr);
}

}  // namespace
