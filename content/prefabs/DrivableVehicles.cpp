// The drivable vehicles of the catalogue, under the names the catalogue gives them: the kit's
// car controller on a sprung body, the vehicle's look with its lamps, the player rules, engine
// heat, a horn and the chase-camera placement each vehicle looks best with. The tank instead runs
// on the kit's tank drive, with a turret and gun of its own.
#include <string>

#include "content/prefabs/Prefabs.h"
#include "content/prefabs/VehicleLooks.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CameraConfig.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/SuspendedWheel.h"
#include "engine/vehicle/TankController.h"
#include "engine/vehicle/VehicleAssembly.h"
#include "game/levels/TankGunController.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/match/KDX_SelfDestroy.h"
#include "game/match/KDX_SetCOM.h"
#include "game/match/TruckSounds.h"
#include "game/match/WheelsInWater.h"

namespace content {

namespace {

struct DrivableSpec {
    const char* name;
    VehicleKind kind;
    glm::vec4 paint;
    eng::VehicleSpec body;
    eng::CarControllerSettings tuning;
    float energyConsumption;             // battery per second at full drain
    float cameraDistance, cameraHeight;  // m
    float hornPitch;                     // Hz
};

eng::VehicleSpec Body(float mass, glm::vec3 size, float wheelRadius, float track, float wheelBase,
                      int rearAxles, float suspension) {
    eng::VehicleSpec s;
    s.mass = mass;
    s.bodySize = size;
    s.wheelRadius = wheelRadius;
    s.track = track;
    s.wheelBase = wheelBase;
    s.rearAxles = rearAxles;
    s.suspensionDistance = suspension;
    return s;
}

// The heat model's rates are in degrees per second (see CarControllerSettings); every truck's
// water cools above 60 degrees.
eng::CarControllerSettings Tuning(float torque, eng::DriveLayout layout, float maxspeed, float steerAngle,
                                  float brakeTorque, float heatRate, float coolRate) {
    eng::CarControllerSettings t;
    t.engineTorque = torque;
    t.driveLayout = layout;
    t.maxspeed = maxspeed;
    t.steerAngle = steerAngle;
    t.brakeTorque = brakeTorque;
    t.useEngineHeat = true;
    t.engineHeatRate = heatRate;
    t.engineCoolRate = coolRate;
    t.engineCoolingWaterThreshold = 60;
    return t;
}

// A truck's pull is its first-gear torque over wheel radius and weight. Every truck climbs the
// career's 35-degree walls (0.6 of its weight) with the power lever's 8000 N·m added and none
// without it: the heavier the truck, the more of its pull the lever has to give, so the big
// trucks sit just under 0.6 on their own. Brakes hold each truck on such a wall.
using DL = eng::DriveLayout;
const DrivableSpec kVehicles[] = {
    {"PickupTruck",
     VehicleKind::PickupTruck,
     {0.75f, 0.12f, 0.1f, 1},
     Body(1700, {1.9f, 1.1f, 4.8f}, 0.42f, 1.65f, 3.0f, 1, 0.3f),  // pull 0.46, with power 1.6
     Tuning(3200, DL::RWD, 150, 38, 2500, 0.8f, 20),
     2.0f,
     7,
     2.6f,
     392},
    {"OffroadJeep",
     VehicleKind::OffroadJeep,
     {0.3f, 0.42f, 0.22f, 1},
     Body(1500, {1.8f, 1.1f, 3.9f}, 0.45f, 1.6f, 2.5f, 1, 0.4f),  // pull 0.45, with power 1.66
     Tuning(3000, DL::AWD, 140, 42, 2500, 0.9f, 22),
     1.8f,
     6.5f,
     2.5f,
     440},
    {"CargoTruck",
     VehicleKind::CargoTruck,
     {0.2f, 0.35f, 0.7f, 1},
     Body(4500, {2.3f, 1.6f, 6.8f}, 0.5f, 1.9f, 4.2f, 2, 0.35f),  // pull 0.41, with power 0.77
     Tuning(9000, DL::RWD, 110, 34, 3700, 1.0f, 18),
     2.6f,
     9,
     3.4f,
     262},
    {"MonsterTruck",
     VehicleKind::MonsterTruck,
     {0.95f, 0.6f, 0.08f, 1},
     Body(2600, {2.2f, 1.2f, 4.4f}, 0.85f, 2.4f, 2.9f, 1, 0.6f),  // pull 0.53, with power 0.9
     Tuning(11500, DL::AWD, 130, 36, 5500, 1.1f, 20),
     2.4f,
     8,
     3.6f,
     330},
    {"HeavyHauler",
     VehicleKind::HeavyHauler,
     {0.35f, 0.35f, 0.38f, 1},
     Body(6000, {2.5f, 1.9f, 8.2f}, 0.55f, 2.0f, 5.2f, 2, 0.35f),  // pull 0.56, with power 0.8
     Tuning(18000, DL::BIASED, 95, 32, 5400, 1.2f, 16),
     3.2f,
     11,
     4.2f,
     196},
    // The tank drives on its hull drive below; its car of the kit only lays out the wheels.
    {"ArmyTank",
     VehicleKind::ArmyTank,
     {0.32f, 0.36f, 0.22f, 1},
     Body(12000, {3.0f, 1.6f, 6.5f}, 0.5f, 2.6f, 4.6f, 2, 0.25f),
     Tuning(30000, DL::AWD, 70, 30, 2500, 1.3f, 15),
     3.5f,
     10,
     4.5f,
     150},
};

// The look's wheels stand on y = 0 of its root; the physics wheels hang below the body's pivot
// by their travel at rest, so the look goes down by that much and a wheel radius.
constexpr float kRestExtension =
    2.0f / 3.0f;  // share of the travel out at rest (the kit's springs carry a third)

// The centre of mass as the template places it: a marker the body's weight sits on.
void MarkCentreOfMass(eng::GameObject& root, const DrivableSpec& v) {
    eng::GameObject& marker = root.scene().CreateGameObject("COM");
    marker.transform().SetParent(&root.transform(), false);
    marker.transform().setLocalPosition({0, v.body.centerOfMassHeight, 0});
    root.AddComponent<KDX_SetCOM>().COM = &marker.transform();
}

void BuildDrivable(eng::GameObject& root, const DrivableSpec& v) {
    root.setTag("Player");
    eng::CarController& car = eng::AssembleVehicle(root, v.body);
    car.settings() = v.tuning;
    MarkCentreOfMass(root, v);
    auto horn = std::make_shared<eng::AudioClip>(std::string(v.name) + "Horn", 0.6f);
    horn->voice = "horn";
    horn->pitchHz = v.hornPitch;
    car.hornClip = horn;
    root.AddComponent<WheelsInWater>();
    root.AddComponent<TruckSounds>();  // its engine voice comes from the engine's torque

    eng::GameObject& model = root.scene().CreateGameObject("Model");
    model.transform().SetParent(&root.transform(), false);
    model.transform().setLocalPosition(
        {0, -(v.body.wheelRadius + v.body.suspensionDistance * kRestExtension), 0});
    BuildVehicleLook(model, v.kind, v.paint);
    eng::LinkWheelLooks(root, model);

    auto& config = root.AddComponent<eng::CameraConfig>();
    config.distance = v.cameraDistance;
    config.height = v.cameraHeight;

    root.AddComponent<KDX_PlayerHandler>().energyConsumption = v.energyConsumption;
}

// ---- the tank: the kit's wheels as two tracks under its own hull drive, and a turret on a hinge

constexpr float kTankTrackTorque = 26000;  // N·m per track at full throttle
constexpr float kTankTopSpeed = 55;        // km/h
// A track skids sideways when the hull turns on the spot; with a tyre's side grip under every
// road wheel the tracks could not turn the long hull against its front and rear wheels.
constexpr float kTrackSideGrip = 0.5f;  // of the load
constexpr float kTurretMass = 1800;     // kg
constexpr glm::vec3 kTurretSize{2.2f, 0.7f, 2.6f};
constexpr float kTurretGap = 0.05f;    // m between hull top and turret: they never rub
constexpr float kBarrelLength = 3.6f;  // m
constexpr float kAimDistance = 80;     // m ahead of the hull, where the gun points
constexpr float kShellLife = 4;        // s

eng::GameObject& Child(eng::GameObject& parent, const std::string& name, glm::vec3 at) {
    eng::GameObject& go = parent.scene().CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    go.transform().setLocalPosition(at);
    return go;
}

void BuildTurret(eng::GameObject& root, const DrivableSpec& v, eng::Rigidbody& hull, eng::GameObject& model) {
    // The turret sits on the hull's roof; the look's turret and barrel move with it.
    const float roof = v.body.bodySize.y * 0.5f;
    eng::GameObject& turret = Child(root, "Turret", {0, roof + kTurretGap + kTurretSize.y * 0.5f, -0.3f});
    auto& box = turret.AddComponent<eng::BoxCollider>();
    box.size = kTurretSize;
    auto& body = turret.AddComponent<eng::Rigidbody>();
    body.mass = kTurretMass;
    body.angularDrag = 2;
    auto& hinge = turret.AddComponent<eng::HingeJoint>();
    hinge.connectedBody = &hull;
    hinge.axis = {0, 1, 0};
    hinge.anchor = {0, -kTurretSize.y * 0.5f, 0};

    eng::GameObject& barrel = Child(turret, "Barrel", {0, 0.05f, kTurretSize.z * 0.5f});
    eng::GameObject& muzzle = Child(barrel, "barrelOut", {0, 0, kBarrelLength});
    if (eng::Transform* look = model.transform().Find("Turret")) {
        look->SetParent(&turret.transform(), true);
        if (eng::Transform* tube = look->Find("Barrel")) tube->SetParent(&barrel.transform(), true);
    }
    eng::GameObject& aim = Child(root, "Aim", {0, roof + 1, kAimDistance});

    auto& gun = turret.AddComponent<TankGunController>();
    gun.tank = root;
    gun.barrel = barrel;
    gun.barrelOut = &muzzle.transform();
    gun.target = &aim.transform();
    gun.bullet = eng::MakePrefab("TankShell", [](eng::GameObject& shell) {
        shell.AddComponent<eng::BoxCollider>().size = {0.2f, 0.2f, 0.6f};
        shell.AddComponent<eng::Rigidbody>().mass = 20;
        BuildShellLook(shell);
        eng::Destroy(shell, kShellLife);
    });
    auto smoke = [](const char* name, float size) {
        return eng::MakePrefab(name, [size](eng::GameObject& puff) {
            BuildSmokeLook(puff, size);
            puff.AddComponent<KDX_SelfDestroy>();
        });
    };
    gun.fireSmoke = smoke("FireSmoke", 1.2f);
    gun.groundSmoke = smoke("GroundSmoke", 3.5f);
    auto shot = std::make_shared<eng::AudioClip>("TankShot", 1.4f);
    shot->voice = "clunk";
    gun.fireSoundClip = shot;
}

void BuildTank(eng::GameObject& root, const DrivableSpec& v) {
    root.setTag("Player");
    // The kit's car lays out the wheels and stays switched off: the hull drive turns them.
    eng::CarController& wheels = eng::AssembleVehicle(root, v.body);
    wheels.setEnabled(false);
    MarkCentreOfMass(root, v);
    auto& tank = root.AddComponent<eng::TankController>();
    for (const eng::CarWheel& w : wheels.wheels) {
        (w.collider->transform().localPosition().x < 0 ? tank.leftTrack : tank.rightTrack)
            .push_back(w.collider);
        w.collider->sidewaysFriction = kTrackSideGrip;
    }
    tank.engineTorque = kTankTrackTorque;
    tank.maxSpeed = kTankTopSpeed;
    // The match hands the tank over ("EnableController"), as it does a car.
    tank.canControl = false;

    eng::GameObject& model =
        Child(root, "Model", {0, -(v.body.wheelRadius + v.body.suspensionDistance * kRestExtension), 0});
    BuildVehicleLook(model, v.kind, v.paint);
    eng::LinkWheelLooks(root, model);
    BuildTurret(root, v, eng::Deref(root.GetComponent<eng::Rigidbody>()), model);

    auto& config = root.AddComponent<eng::CameraConfig>();
    config.distance = v.cameraDistance;
    config.height = v.cameraHeight;
    root.AddComponent<KDX_PlayerHandler>().energyConsumption = v.energyConsumption;
}

}  // namespace

void RegisterDrivableVehicles(eng::Engine& engine) {
    for (const DrivableSpec& v : kVehicles)
        engine.RegisterPrefab(eng::MakePrefab(v.name, [&v](eng::GameObject& root) {
            if (v.kind == VehicleKind::ArmyTank)
                BuildTank(root, v);
            else
                BuildDrivable(root, v);
        }));
}

void BuildVehicleGhostLook(eng::GameObject& root, std::string_view prefabName) {
    for (const DrivableSpec& v : kVehicles) {
        if (prefabName != v.name) continue;
        eng::GameObject& model = root.scene().CreateGameObject("Model");
        model.transform().SetParent(&root.transform(), false);
        model.transform().setLocalPosition(
            {0, -(v.body.wheelRadius + v.body.suspensionDistance * kRestExtension), 0});
        BuildVehicleLook(model, v.kind, v.paint);
        return;
    }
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
