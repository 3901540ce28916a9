// The drivable vehicles of the catalogue, under the names the catalogue gives them: the kit's
// car controller on a sprung body, the vehicle's look with its lamps, the player rules, engine
// heat, a horn and the chase-camera placement each vehicle looks best with.
#include <string>

#include "content/prefabs/VehicleLooks.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CameraConfig.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/VehicleAssembly.h"
#include "game/match/KDX_PlayerHandler.h"

namespace content {

void RegisterDrivableVehicles(eng::Engine& engine);
void MakeDrivableGround(eng::GameObject& ground, glm::vec3 size);

namespace {

struct Heat {
    float rate, coolRate,
        threshold;  // the kit's heat model: per step rates and the water threshold (degrees)
};

struct DrivableSpec {
    const char* name;
    VehicleKind kind;
    glm::vec4 paint;
    eng::VehicleSpec body;
    float maxspeed;    // km/h
    float steerAngle;  // degrees at a standstill
    Heat heat;
    float energyConsumption;             // battery per second at full drain
    float cameraDistance, cameraHeight;  // m
    float hornPitch;                     // Hz
};

eng::VehicleSpec Body(float mass, glm::vec3 size, float wheelRadius, float track, float wheelBase,
                      int rearAxles, float suspension, float torque, eng::DriveLayout layout) {
    eng::VehicleSpec s;
    s.mass = mass;
    s.bodySize = size;
    s.wheelRadius = wheelRadius;
    s.track = track;
    s.wheelBase = wheelBase;
    s.rearAxles = rearAxles;
    s.suspensionDistance = suspension;
    s.engineTorque = torque;
    s.driveLayout = layout;
    return s;
}

using DL = eng::DriveLayout;
const DrivableSpec kVehicles[] = {
    {"PickupTruck",
     VehicleKind::PickupTruck,
     {0.75f, 0.12f, 0.1f, 1},
     Body(1700, {1.9f, 1.1f, 4.8f}, 0.42f, 1.65f, 3.0f, 1, 0.3f, 3200, DL::RWD),
     150,
     38,
     {0.8f, 20, 60},
     2.0f,
     7,
     2.6f,
     392},
    {"OffroadJeep",
     VehicleKind::OffroadJeep,
     {0.3f, 0.42f, 0.22f, 1},
     Body(1500, {1.8f, 1.1f, 3.9f}, 0.45f, 1.6f, 2.5f, 1, 0.4f, 3000, DL::AWD),
     140,
     42,
     {0.9f, 22, 60},
     1.8f,
     6.5f,
     2.5f,
     440},
    {"CargoTruck",
     VehicleKind::CargoTruck,
     {0.2f, 0.35f, 0.7f, 1},
     Body(4500, {2.3f, 1.6f, 6.8f}, 0.5f, 1.9f, 4.2f, 2, 0.35f, 9000, DL::RWD),
     110,
     34,
     {1.0f, 18, 60},
     2.6f,
     9,
     3.4f,
     262},
    {"MonsterTruck",
     VehicleKind::MonsterTruck,
     {0.95f, 0.6f, 0.08f, 1},
     Body(2600, {2.2f, 1.2f, 4.4f}, 0.85f, 2.4f, 2.9f, 1, 0.6f, 7000, DL::AWD),
     130,
     36,
     {1.1f, 20, 60},
     2.4f,
     8,
     3.6f,
     330},
    {"HeavyHauler",
     VehicleKind::HeavyHauler,
     {0.35f, 0.35f, 0.38f, 1},
     Body(8000, {2.5f, 1.9f, 8.2f}, 0.55f, 2.0f, 5.2f, 2, 0.35f, 16000, DL::BIASED),
     95,
     32,
     {1.2f, 16, 60},
     3.2f,
     11,
     4.2f,
     196},
    {"ArmyTank",
     VehicleKind::ArmyTank,
     {0.32f, 0.36f, 0.22f, 1},
     Body(12000, {3.0f, 1.6f, 6.5f}, 0.5f, 2.6f, 4.6f, 2, 0.25f, 30000, DL::AWD),
     70,
     30,
     {1.3f, 15, 60},
     3.5f,
     10,
     4.5f,
     150},
};

// The look's wheels stand on y = 0 of its root; the physics wheels hang below the body's pivot
// by their travel at rest, so the look goes down by that much and a wheel radius.
constexpr float kRestExtension =
    2.0f / 3.0f;  // share of the travel out at rest (the kit's springs carry a third)

void BuildDrivable(eng::GameObject& root, const DrivableSpec& v) {
    root.setTag("Player");
    eng::CarController& car = eng::AssembleVehicle(root, v.body);
    car.maxspeed = v.maxspeed;
    car.steerAngle = v.steerAngle;
    car.useEngineHeat = true;
    car.engineHeatRate = v.heat.rate;
    car.engineCoolRate = v.heat.coolRate;
    car.engineCoolingWaterThreshold = v.heat.threshold;
    auto horn = std::make_shared<eng::AudioClip>(std::string(v.name) + "Horn", 0.6f);
    horn->voice = "horn";
    horn->pitchHz = v.hornPitch;
    car.hornClip = horn;

    eng::GameObject& model = root.scene().CreateGameObject("Model");
    model.transform().SetParent(&root.transform(), false);
    model.transform().setLocalPosition(
        {0, -(v.body.wheelRadius + v.body.suspensionDistance * kRestExtension), 0});
    BuildVehicleLook(model, v.kind, v.paint);

    auto& config = root.AddComponent<eng::CameraConfig>();
    config.distance = v.cameraDistance;
    config.height = v.cameraHeight;

    root.AddComponent<KDX_PlayerHandler>().energyConsumption = v.energyConsumption;
}

}  // namespace

void RegisterDrivableVehicles(eng::Engine& engine) {
    for (const DrivableSpec& v : kVehicles)
        engine.RegisterPrefab(
            eng::MakePrefab(v.name, [&v](eng::GameObject& root) { BuildDrivable(root, v); }));
}

// The ground's solid side. It lives here, beside the bodies that drive on it, because the scene
// file draws the ground and the render and physics headers cannot yet meet in one file.
void MakeDrivableGround(eng::GameObject& ground, glm::vec3 size) {
    auto& box = ground.AddComponent<eng::BoxCollider>();
    box.size = size;
    box.center = {0, -size.y * 0.5f, 0};
    box.friction = 1.0f;
}

}  // namespace content
