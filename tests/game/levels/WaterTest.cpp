// Shallow water: a tyre's contact counts as wet inside the water's box only (a deck above it is
// dry), and a truck driven into it slows, hears water under its tyres and tells the looks where
// each wheel went in.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "game/levels/WaterZone.h"
#include "game/match/TruckSounds.h"
#include "game/match/WheelsInWater.h"
#include "tests/game/levels/CareerFixture.h"

namespace {

struct WaterTest : levels_test::CareerLevelTest {
    // Free roam on the open map: the truck started and in drive, standing still.
    void StartInFreeRoam() {
        eng::Prefs::setInt(keys::kModeSelection, 0);
        eng::Prefs::setInt(keys::kFreeModes, 0);
        Play();
        world.RunSeconds(1);
        world.Click("startenginebutton");
        world.RunFrames(1);
        eng::Deref(eng::Deref(world.engine().FindByName("gearSlider")).GetComponent<eng::Slider>())
            .setValue(0);
    }
    // Water of `size` across and along, its surface on the ground, centred `ahead` m before the truck.
    WaterZone& WaterAhead(float ahead, glm::vec2 size) {
        eng::GameObject& go = world.engine().activeScene().CreateGameObject("ford");
        const glm::vec3 at = vehicle().transform().position() + vehicle().transform().forward() * ahead;
        go.transform().setPosition({at.x, 0.02f, at.z});
        go.transform().setRotation(vehicle().transform().rotation());
        auto& zone = go.AddComponent<WaterZone>();
        zone.size = size;
        return zone;
    }
};

TEST_F(WaterTest, OnlyPointsInsideTheWatersBoxAreWet) {
    StartInFreeRoam();
    eng::GameObject& go = world.engine().activeScene().CreateGameObject("pond");
    go.transform().setPosition({100, 2, 200});
    go.transform().setRotation(eng::Transform::FromEuler({0, 90, 0}));  // long side along world x
    auto& pond = go.AddComponent<WaterZone>();
    pond.size = {4, 20};  // 4 m across its own x, 20 m along its own z
    pond.depth = 1;
    struct Case {
        const char* what;
        glm::vec3 point;
        bool wet;
    };
    const Case cases[] = {
        {"the middle", {100, 2, 200}, true},
        {"9 m along its length (world x)", {109, 2, 200}, true},
        {"9 m across it (world z)", {100, 2, 209}, false},
        {"on the bed", {100, 1.05f, 200}, true},
        {"below the bed", {100, 0.9f, 200}, false},
        {"a tyre standing in it", {100, 2 + WaterZone::kAboveSurface - 0.05f, 200}, true},
        {"a deck over it", {100, 2.8f, 200}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pond.Contains(c.point), c.wet) << c.what;
        EXPECT_EQ(WaterZone::At(c.point) == &pond, c.wet) << c.what;
    }
    go.SetActive(false);
    EXPECT_EQ(WaterZone::At({100, 2, 200}), nullptr) << "dried up water is no water";
}

TEST_F(WaterTest, ATruckInTheWaterSlowsSplashesAndHearsWaterUnderItsTyres) {
    // The same throttle for the same time, on dry ground and then into a long ford.
    float speeds[2] = {0, 0};
    for (int wet = 0; wet < 2; ++wet) {
        if (wet) world.LoadScene("MainMenu"), world.RunFrames(1);
        StartInFreeRoam();
        std::vector<float> splashes;
        if (wet) {
            WaterAhead(40, {14, 80});  // from 0 to 80 m ahead
            eng::Deref(vehicle().GetComponent<WheelsInWater>())
                .onWheelEntersWater.Subscribe([&](glm::vec3, float speed) { splashes.push_back(speed); });
        }
        world.engine().input().SetAxis("Vertical", 1);
        world.RunSeconds(4);
        speeds[wet] = std::abs(car().speed());
        world.engine().input().ClearAxis("Vertical");
        const WheelsInWater& water = eng::Deref(vehicle().GetComponent<WheelsInWater>());
        const TruckSounds& sounds = eng::Deref(vehicle().GetComponent<TruckSounds>());
        const eng::AudioSource& tyres = eng::Deref(sounds.tyreSource.get());
        if (wet) {
            EXPECT_EQ(water.wheelsInWater(), int(car().wheels.size()));
            EXPECT_EQ(sounds.surface(), TruckSounds::Surface::Water);
            ASSERT_TRUE(tyres.clip);
            EXPECT_EQ(tyres.clip->name, "TyresWater");
            EXPECT_TRUE(tyres.isPlaying());
            // Each wheel went in once, the truck standing: the spray hears of each, if gently.
            EXPECT_EQ(splashes.size(), car().wheels.size());
        } else {
            EXPECT_EQ(water.wheelsInWater(), 0);
            EXPECT_EQ(sounds.surface(), TruckSounds::Surface::Gravel);
        }
    }
    EXPECT_GT(speeds[0], 5) << "the dry run got going";
    EXPECT_LT(speeds[1], speeds[0] * 0.85f) << "the water held the truck back";
}

}  // namespace
