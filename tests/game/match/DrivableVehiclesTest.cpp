// The catalogue's vehicles in the offroad scene: each stands on the ground where it spawns,
// answers the match's messages, waits for the start button and drives off under throttle once the
// selector is at D.
#include "engine/core/Input.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/TankController.h"
#include "game/levels/TankGunController.h"
#include "game/levels/WaterZone.h"
#include "game/match/VehicleEffects.h"
#include "game/shell/KDX_PlayerVehicles.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;

namespace {

struct DrivableTest : MatchTest {
    DrivableTest() {
        UseDrivableVehicles();
        // Free roam on the offroad map: open ground ahead of the spawn point.
        eng::Prefs::setInt(keys::kModeSelection, 0);
        eng::Prefs::setInt(keys::kFreeModes, 0);
    }
    ~DrivableTest() override { world.engine().input().ClearAxis("Vertical"); }
    void StartAndSelectDrive() {
        world.Click("startenginebutton");
        world.RunFrames(1);
        eng::Deref(eng::Deref(world.engine().FindByName("gearSlider")).GetComponent<eng::Slider>())
            .setValue(0);
    }
    bool Drives() {
        if (auto* car = vehicle().GetComponent<eng::CarController>(); car && car->isActiveAndEnabled())
            return car->canControl && car->engineRunning;
        auto* tank = vehicle().GetComponent<eng::TankController>();
        return tank && tank->canControl && tank->engineRunning;
    }
};

TEST_F(DrivableTest, EveryCatalogueVehicleSpawnsOnTheGroundWaitsForTheStartButtonAndDrives) {
    const int count = int(KDX_PlayerVehicles::Instance()->vehicles.size());
    ASSERT_GE(count, 6);
    for (int i = 0; i < count; ++i) {
        const std::string name = KDX_PlayerVehicles::Instance()->vehicles[std::size_t(i)].prefabName;
        eng::Prefs::setInt(keys::kSelectedVehicleIndex, i);
        Play();
        ASSERT_NE(eng::FindObjectOfType<KDX_PlayerHandler>(), nullptr) << name;
        const glm::vec3 start = vehicle().transform().position();
        world.RunSeconds(0.8);  // the level holds it half a second in
        EXPECT_FALSE(Drives()) << name << ": the engine waits for the start button";
        EXPECT_TRUE(body().isKinematic) << name;

        StartAndSelectDrive();
        EXPECT_TRUE(Drives()) << name;
        EXPECT_FALSE(body().isKinematic) << name;
        world.RunSeconds(0.6);  // settles on its springs
        for (auto* wheel : vehicle().GetComponentsInChildren<eng::WheelCollider>())
            EXPECT_TRUE(wheel->isGrounded()) << name;
        world.engine().input().SetAxis("Vertical", 1);
        world.RunSeconds(3);
        world.engine().input().ClearAxis("Vertical");
        const glm::vec3 moved = vehicle().transform().position() - start;
        EXPECT_GT(moved.z, 3) << name;
        EXPECT_LT(std::abs(moved.x), 1.5f) << name;
        EXPECT_GT(player().speed, 10) << name;
        EXPECT_LT(player().totalEnergy, 100) << name;
    }
}

// The tank: its hull drive and turret, bought like any other vehicle, steering as the options say.
TEST_F(DrivableTest, TheTankIsForSaleAndSteersAsTheOptionsSay) {
    const auto& vehicles = KDX_PlayerVehicles::Instance()->vehicles;
    int tankIndex = -1;
    for (std::size_t i = 0; i < vehicles.size(); ++i)
        if (vehicles[i].prefabName == "ArmyTank") tankIndex = int(i);
    ASSERT_GE(tankIndex, 0);
    const int price = int(vehicles[std::size_t(tankIndex)].price);
    eng::Prefs::setInt(keys::kPlayerCoins, price + 5);
    world.LoadScene("MainMenu");
    world.RunFrames(1);
    world.Click("ShowroomMenu");
    for (int i = 0; i < tankIndex; ++i) world.Click("positiveCarIndex");
    world.Click("BuyVehicle");
    EXPECT_TRUE(eng::Prefs::hasKey(keys::IndexedKey(keys::kOwnedCarIndex, tankIndex)));
    EXPECT_EQ(Pref(keys::kPlayerCoins), 5);

    eng::Prefs::setInt(keys::kSelectedVehicleIndex, tankIndex);
    eng::Prefs::setInt(keys::kControllerType, 1);
    Play();
    auto& tank = eng::Deref(vehicle().GetComponent<eng::TankController>());
    EXPECT_EQ(eng::CarController::PlayerCar(), nullptr) << "the hull drive alone moves the tank";
    EXPECT_EQ(tank.leftTrack.size(), tank.rightTrack.size());
    EXPECT_GE(tank.leftTrack.size(), 3u);
    TankGunController& gun = eng::Deref(vehicle().GetComponentInChildren<TankGunController>());
    world.RunFrames(2);
    EXPECT_TRUE(tank.steeringByTilt);
    eng::Prefs::setInt(keys::kControllerType, 0);
    world.RunFrames(1);
    EXPECT_FALSE(tank.steeringByTilt);

    // The turret rides on its hinge and the gun fires.
    const glm::vec3 seat = vehicle().transform().InverseTransformPoint(gun.transform().position());
    world.RunSeconds(1);
    StartAndSelectDrive();
    world.engine().input().SetAxis("Vertical", 1);
    world.RunSeconds(2);
    EXPECT_LT(glm::distance(vehicle().transform().InverseTransformPoint(gun.transform().position()), seat),
              0.2f);
    eng::Input::state().SetKey(TankGunController::kFireButton, true);
    world.RunFrames(1);
    eng::Input::state().SetKey(TankGunController::kFireButton, false);
    EXPECT_EQ(gun.ammo, 14);
    EXPECT_NE(world.engine().FindByName("TankShell(Clone)"), nullptr);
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

namespace {

eng::ParticleSystem* Emitter(eng::GameObject& vehicle, const std::string& name) {
    for (eng::ParticleSystem* p : vehicle.GetComponentsInChildren<eng::ParticleSystem>())
        if (p->gameObject().name() == name) return p;
    return nullptr;
}

TEST_F(DrivableTest, WheelsThrowASplashInWaterAndNoneOnDryGround) {
    Play();
    world.RunSeconds(0.8);
    StartAndSelectDrive();
    world.RunSeconds(0.6);
    eng::ParticleSystem* splash = Emitter(vehicle(), "splash");
    ASSERT_TRUE(splash);
    world.engine().input().SetAxis("Vertical", 1);
    world.RunSeconds(1.5);
    EXPECT_TRUE(splash->particles().empty()) << "dry ground";

    // A sheet of water laid on the ground under the truck and far ahead of it.
    eng::WheelHit hit;
    ASSERT_TRUE(eng::Deref(vehicle().GetComponentInChildren<eng::WheelCollider>()).GetGroundHit(hit));
    auto& water = eng::GameObject::Create("Water");
    water.transform().setPosition({hit.point.x, hit.point.y + 0.02f, hit.point.z});
    water.AddComponent<WaterZone>().size = {60, 60};
    world.RunSeconds(0.3);
    const std::size_t atSixty = splash->particles().size();
    EXPECT_GT(atSixty, 20u);
    float highest = -1e9f;
    for (const eng::Particle& p : splash->particles()) highest = std::max(highest, p.position.y);
    EXPECT_GT(highest, hit.point.y + 0.3f) << "thrown up off the tyres";

    eng::Destroy(water);
    world.RunSeconds(1.5);  // every drop has fallen back
    EXPECT_TRUE(splash->particles().empty());

    // The same wading at 15 frames a second throws about as much spray as at 60, not a quarter
    // (no drop lives shorter than these 0.33 s, so the count is all that was thrown).
    ASSERT_TRUE(eng::Deref(vehicle().GetComponentInChildren<eng::WheelCollider>()).GetGroundHit(hit));
    auto& again = eng::GameObject::Create("Water");
    again.transform().setPosition({hit.point.x, hit.point.y + 0.02f, hit.point.z});
    again.AddComponent<WaterZone>().size = {60, 60};
    for (int i = 0; i < 5; ++i) world.engine().Frame(1.0 / 15);
    EXPECT_GT(splash->particles().size(), atSixty * 6 / 10) << "at 60 fps: " << atSixty;
}

// Dust off fast wheels on dry ground is counted per tick of time too: a 15 fps window throws
// about what a 60 fps phone does, not a quarter of it.
TEST_F(DrivableTest, DustIsAsThickAtFifteenFramesASecondAsAtSixty) {
    Play();
    world.RunSeconds(0.8);
    StartAndSelectDrive();
    world.engine().input().SetAxis("Vertical", 1);
    world.RunSeconds(2.5);  // past the launch's wheelspin, well over the speed that raises dust
    world.engine().input().SetAxis("Vertical", 0.3f);
    auto* effects = vehicle().GetComponent<VehicleEffects>();
    eng::ParticleSystem* dust = Emitter(vehicle(), "dust");
    ASSERT_TRUE(effects && dust);
    ASSERT_GT(std::abs(eng::Deref(vehicle().GetComponent<eng::CarController>()).speed()),
              VehicleEffects::kDustSpeed * 3.6f + 5);
    ASSERT_TRUE(dust->particles().empty()) << "no dust on the offroad map's grass";

    // Puffs live 0.35 to 0.65 s here: none dies within the 0.33 s counted, all are gone 0.7 s on.
    dust->lifetime = 0.5f;
    auto thrownIn = [&](double frame) {
        effects->dryGround = true;
        for (int i = 0; i < int(std::lround(1.0 / 3 / frame)); ++i) world.engine().Frame(frame);
        const std::size_t thrown = dust->particles().size();
        effects->dryGround = false;
        world.RunSeconds(0.7);
        EXPECT_TRUE(dust->particles().empty());
        return thrown;
    };
    const std::size_t atSixty = thrownIn(1.0 / 60);
    EXPECT_GE(atSixty, 40u) << "a puff a tick from each wheel";
    EXPECT_GT(thrownIn(1.0 / 15), atSixty * 6 / 10) << "at 60 fps: " << atSixty;
}

// The engine coughs a cloud of smoke as it catches, then idles; a knock strikes sparks only
// when it is hard, and they fly off what was hit and up over the truck, mostly, not into the wall.
TEST_F(DrivableTest, SmokeAsTheEngineCatchesAndSparksOffAHardKnockOnly) {
    Play();
    world.RunSeconds(0.8);
    auto* effects = vehicle().GetComponent<VehicleEffects>();
    eng::ParticleSystem* smoke = Emitter(vehicle(), "exhaust");
    eng::ParticleSystem* sparks = Emitter(vehicle(), "sparks");
    ASSERT_TRUE(effects && smoke && sparks);
    EXPECT_TRUE(smoke->particles().empty()) << "no smoke before the start";
    StartAndSelectDrive();
    world.RunFrames(1);
    EXPECT_GE(smoke->particles().size(), std::size_t(VehicleEffects::kStartPuffs)) << "a cough as it catches";
    world.RunSeconds(3);  // the cough has cleared: the idle's own puffs are left
    EXPECT_LT(smoke->particles().size(), std::size_t(VehicleEffects::kStartPuffs));
    EXPECT_FALSE(smoke->particles().empty());

    const glm::vec3 centre = vehicle().transform().position();
    const glm::vec3 nose = centre + vehicle().transform().forward() * 2.5f;
    auto knock = [&](float speed) {
        eng::Collision hit;
        hit.relativeVelocity = -vehicle().transform().forward() * speed;
        hit.contacts.push_back({nose, -vehicle().transform().forward()});
        effects->OnCollisionEnter(hit);
    };
    knock(VehicleEffects::kSparkSpeed * 0.8f);
    EXPECT_TRUE(sparks->particles().empty()) << "a soft knock";
    knock(VehicleEffects::kSparkSpeed * 1.5f);
    ASSERT_GT(sparks->particles().size(), 10u) << "a hard knock";
    int back = 0, up = 0;
    for (const eng::Particle& p : sparks->particles()) {
        back += glm::dot(p.velocity, centre - nose) > 0;
        up += p.velocity.y > 0;
    }
    const int n = int(sparks->particles().size());
    // Scattered, but most of them off the wall, back over the truck and up (sparks flung any
    // way at all would go back no more often than forward).
    EXPECT_GT(back, n * 2 / 3);
    EXPECT_GT(up, n * 3 / 4);
}

}  // namespace
