// The catalogue's vehicles in the gameplay scene: each stands on the ground where it spawns,
// answers the match's messages and drives off under throttle.
#include "engine/core/Input.h"
#include "engine/physics/WheelCollider.h"
#include "engine/vehicle/CarController.h"
#include "game/shell/KDX_PlayerVehicles.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;

namespace {

struct DrivableTest : MatchTest {
    DrivableTest() { UseDrivableVehicles(); }
};

TEST_F(DrivableTest, EveryCatalogueVehicleSpawnsOnTheGroundAndDrives) {
    int count = int(KDX_PlayerVehicles::Instance()->vehicles.size());
    ASSERT_GE(count, 5);
    for (int i = 0; i < count; ++i) {
        const std::string name = KDX_PlayerVehicles::Instance()->vehicles[std::size_t(i)].prefabName;
        eng::Prefs::setInt(keys::kSelectedVehicleIndex, i);
        eng::Prefs::setInt(keys::kModeSelection, 1);
        eng::Prefs::setInt(keys::kLevelIndex, 12);  // a level without a file: the match alone
        Play();
        ASSERT_NE(eng::FindObjectOfType<KDX_PlayerHandler>(), nullptr) << name;
        auto* car = vehicle().GetComponent<eng::CarController>();
        ASSERT_NE(car, nullptr) << name;
        EXPECT_TRUE(car->canControl) << name;
        glm::vec3 start = vehicle().transform().position();
        world.RunSeconds(1);  // settles on its springs
        for (auto* wheel : vehicle().GetComponentsInChildren<eng::WheelCollider>())
            EXPECT_TRUE(wheel->isGrounded()) << name;

        world.engine().input().SetAxis("Vertical", 1);
        world.RunSeconds(3);
        world.engine().input().ClearAxis("Vertical");
        glm::vec3 moved = vehicle().transform().position() - start;
        EXPECT_GT(moved.z, 3) << name;
        EXPECT_LT(std::abs(moved.x), 1.5f) << name;
        EXPECT_GT(player().speed, 10) << name;
        EXPECT_LT(player().totalEnergy, 100) << name;
    }
}

// A vehicle dropped above the ground is set down so that its wheels stand on it.
TEST_F(DrivableTest, EnablingAVehicleSetsItDownOnTheGround) {
    Play();
    eng::GameObject& v = vehicle();
    auto* wheel = v.GetComponentInChildren<eng::WheelCollider>();
    ASSERT_NE(wheel, nullptr);
    player().setEnabled(false);
    v.transform().setPosition({0, 6, 0});
    player().setEnabled(true);
    float expected = 0 + wheel->radius + wheel->suspensionDistance * 0.5f;
    EXPECT_NEAR(v.transform().position().y, expected, 1e-3f);
    // Nothing below within reach: it stays.
    player().setEnabled(false);
    v.transform().setPosition({0, 30, 0});
    player().setEnabled(true);
    EXPECT_EQ(v.transform().position().y, 30);
}

}  // namespace
