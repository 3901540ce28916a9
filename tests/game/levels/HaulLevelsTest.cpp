// The haul and traffic levels in the real gameplay scene with the real pickup: a trailer hitched
// on contact, AI traffic that waits for the truck, a crate that stays on the bed only when driven
// gently, and the night course. Each is driven with the input axes as a player would.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/scenes/CareerLevels.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/ui/Widgets.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/PathFollower.h"
#include "game/levels/Lighting.h"
#include "game/levels/TrailerOnOff.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/match/MatchFixture.h"

namespace {

struct HaulLevelTest : match_test::MatchTest {
    static constexpr int kCoins = 500;

    HaulLevelTest() {
        UseDrivableVehicles();
        eng::Prefs::setInt(keys::kSelectedVehicleIndex, 0);
        eng::Prefs::setInt(keys::kModeSelection, 1);
        eng::Prefs::setInt(keys::kUnlockLevels, 14);
        eng::Prefs::setInt(keys::kPlayerCoins, kCoins);
    }
    ~HaulLevelTest() override {
        world.engine().input().ClearAxis("Vertical");
        world.engine().input().ClearAxis("Horizontal");
        eng::Time::setTimeScale(1);
    }

    eng::CarController& car() { return eng::Deref(vehicle().GetComponent<eng::CarController>()); }
    eng::GameObject& Named(const std::string& name) { return eng::Deref(world.engine().FindByName(name)); }
    eng::GameObject& level() { return Named("CareerLevel:" + std::to_string(index)); }
    // The truck's position in the level's frame.
    glm::vec3 Here() { return level().transform().InverseTransformPoint(vehicle().transform().position()); }
    bool Won() { return Active("gamewinCanvas"); }
    bool Failed() { return Active("gameoverCanvas"); }
    bool Over() { return Won() || Failed(); }
    void Axis(const char* axis, float v) { world.engine().input().SetAxis(axis, v); }

    // Loads level `n`, starts the engine and puts the selector in D.
    void Start(int n, const std::string& scene = "gameplay") {
        index = n;
        eng::Prefs::setInt(keys::kLevelIndex, n);
        eng::Prefs::setString(keys::kSceneIndex, scene);
        Play(scene);
        world.RunSeconds(1);
        world.Click("startenginebutton");
        world.RunFrames(1);
        eng::Deref(Named("gearSlider").GetComponent<eng::Slider>()).setValue(0);
    }

    // Steers for (x, z) of the level's frame at about `speed` m/s, until the truck is within
    // `reach` of it or the level ends; false when it did not get there in `seconds`.
    bool DriveTo(float x, float z, float speed, float reach = 2, double seconds = 40) {
        const bool there = world.RunUntil(
            [&] {
                if (Over()) return true;
                const glm::vec3 at = Here();
                const glm::vec2 to{x - at.x, z - at.z};
                if (glm::length(to) < reach) return true;
                const glm::vec3 fwd = level().transform().InverseTransformDirection(vehicle().transform().forward());
                const float error = std::atan2(to.x, to.y) - std::atan2(fwd.x, fwd.z);
                const float wrapped = std::remainder(error, 2 * float(M_PI));
                Axis("Horizontal", std::clamp(wrapped * 2.5f, -1.0f, 1.0f));
                const float v = car().speed() / 3.6f;
                Axis("Vertical", v < speed ? std::clamp((speed - v) * 0.6f, 0.15f, 1.0f) : 0);
                return false;
            },
            seconds);
        Axis("Horizontal", 0);
        return there;
    }
    void Stop(double seconds) {
        Axis("Vertical", 0);
        Axis("Horizontal", 0);
        world.RunSeconds(seconds);
    }

    int index = 0;
};

TEST_F(HaulLevelTest, Probe) {
    for (float sp : {4.f, 6.f, 8.f, 10.f}) {
    Start(7);
    DriveTo(0, 100, sp, 2, 60);
    glm::vec3 h = Here();
    printf("sp %g t=%.2f truck %.2f %.2f failed=%d won=%d\n", sp, eng::Time::time(), h.x, h.z, Failed(), Won());
    }
}

}  // namespace
