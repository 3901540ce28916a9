// Every vehicle in the garage stands on the turntable's top plate: its tyres touch it, neither
// sunk into it up to the arches nor floating above it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/WheelSpin.h"
#include "tests/game/menu/MenuFixture.h"

namespace {

// The bottom of the lowest drawn tyre, from the wheels' centres (a spinning tyre's box would
// reach lower than the tyre itself).
float LowestTyre(const eng::GameObject& vehicle) {
    float lowest = 1e9f;
    for (eng::WheelSpin* w : vehicle.GetComponentsInChildren<eng::WheelSpin>(true))
        lowest = std::min(lowest, w->transform().position().y - w->radius);
    return lowest;
}

struct ShowroomFootingTest : menu_testing::MenuWorld {};

TEST_F(ShowroomFootingTest, EveryVehicleStandsOnTheTurntable) {
    KDX_MenuHandlerMainMenu& m = OpenMenu();
    world.RunFrames(2);
    eng::GameObject* plate = world.engine().FindByName("turntablePlate");
    ASSERT_TRUE(plate);
    const float top = eng::Deref(plate->GetComponent<eng::MeshRenderer>()).bounds().max().y;
    world.Click("ShowroomMenu");
    ASSERT_FALSE(m.showroomCopies().empty());
    for (std::size_t i = 0; i < m.showroomCopies().size(); ++i) {
        world.RunFrames(2);
        eng::GameObject* shown = nullptr;
        for (const auto& copy : m.showroomCopies())
            if (copy && copy->activeSelf()) shown = copy.get();
        ASSERT_TRUE(shown) << i;
        EXPECT_NEAR(LowestTyre(*shown), top, 0.03f) << shown->name();
        world.Click("positiveCarIndex");
    }
}

}  // namespace
