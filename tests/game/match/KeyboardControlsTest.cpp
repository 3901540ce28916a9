// The desktop's keys work the career dashboard as a finger would.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Input.h"
#include "engine/ui/Slider.h"
#include "game/levels/DashboardButton.h"
#include "tests/game/levels/CareerFixture.h"

namespace {

struct KeyboardControlsTest : levels_test::CareerLevelTest {
    KeyboardControlsTest() { eng::Prefs::setInt(keys::kLevelIndex, 0); }
    void Press(const char* key) {
        world.engine().input().SetKey(key, true);
        world.RunFrames(1);
        world.engine().input().SetKey(key, false);
        world.RunFrames(1);
    }
    int Gear() {
        auto& slider = eng::Deref(Named("gearSlider").GetComponent<eng::Slider>());
        return DashboardButton::PositionOf(slider.value());
    }
};

// The truck waits in neutral once its engine runs: G puts it in drive, then goes between drive
// and reverse, the two a driver rocks a stuck truck with; never back through neutral.
TEST_F(KeyboardControlsTest, GearKeyGoesFromNeutralToDriveThenBetweenDriveAndReverse) {
    Play();
    world.RunSeconds(1);
    Press("g");
    EXPECT_EQ(Gear(), DashboardButton::kNeutral) << "the selector is hidden until the engine starts";

    Press("e");
    ASSERT_TRUE(Active("gearSlider"));
    ASSERT_EQ(Gear(), DashboardButton::kNeutral);
    const int expected[] = {DashboardButton::kDrive, DashboardButton::kReverse, DashboardButton::kDrive,
                            DashboardButton::kReverse};
    for (int gear : expected) {
        Press("g");
        EXPECT_EQ(Gear(), gear);
        EXPECT_EQ(Active("D"), gear == DashboardButton::kDrive);
        EXPECT_EQ(Active("R"), gear == DashboardButton::kReverse);
        EXPECT_FALSE(Active("N"));
    }
    EXPECT_EQ(car().currentGear, -1) << "the truck itself is in reverse";
}

}  // namespace
