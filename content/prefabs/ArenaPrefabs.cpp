// The arena's AI cars are the catalogue's trucks in the arena's colours, tuned slower than the
// player's so that a player can out-drive them, with the kit's AI driver that chases the
// waypoint container's target. The platform pieces are plain static boxes with a look.
#include "content/prefabs/ArenaPrefabs.h"

#include <cmath>
#include <string>

#include "content/prefabs/VehicleLooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/vehicle/AICarController.h"
#include "engine/vehicle/VehicleAssembly.h"
#include "game/match/ArenaOpponent.h"
#include "game/match/TruckSounds.h"

namespace content {

namespace {

struct Chassis {
    glm::vec3 body;
    float wheelRadius, track, wheelBase;
    int rearAxles;
    float suspension;
};

// The catalogue trucks' frames, by look.
Chassis ChassisOf(VehicleKind look) {
    switch (look) {
        case VehicleKind::PickupTruck:
            return {{1.9f, 1.1f, 4.8f}, 0.42f, 1.65f, 3.0f, 1, 0.3f};
        case VehicleKind::MonsterTruck:
            return {{2.2f, 1.2f, 4.4f}, 0.85f, 2.4f, 2.9f, 1, 0.6f};
        case VehicleKind::CargoTruck:
            return {{2.3f, 1.6f, 6.8f}, 0.5f, 1.9f, 4.2f, 2, 0.35f};
        default:
            return {{1.8f, 1.1f, 3.9f}, 0.45f, 1.6f, 2.5f, 1, 0.4f};
    }
}

struct AiCarSpec {
    const char* name;
    VehicleKind look;
    glm::vec4 paint;
    float mass;      // kg
    float torque;    // N·m
    float maxSpeed;  // km/h
};

// Lightest first. Weight, pull and top speed stay under the player trucks' so that a player can
// get away, line up a ram and push back; the heavy ones are still hard to shift.
// clang-format off
const AiCarSpec kAiCars[] = {
    {"ArenaJeep",       VehicleKind::OffroadJeep,  {0.85f, 0.2f, 0.55f, 1}, 1000, 1500, 40},
    {"ArenaPickup",     VehicleKind::PickupTruck,  {0.15f, 0.55f, 0.75f, 1}, 1200, 1700, 40},
    {"ArenaMonster",    VehicleKind::MonsterTruck, {0.45f, 0.8f, 0.2f, 1},   1600, 2600, 38},
    {"ArenaCargo",      VehicleKind::CargoTruck,   {0.55f, 0.3f, 0.7f, 1},   2200, 3000, 35},
    {"ArenaJeepOrange", VehicleKind::OffroadJeep,  {0.95f, 0.45f, 0.05f, 1}, 1000, 1500, 40},
};
// clang-format on

// As the player trucks: the look's wheels stand on y = 0 of its root, the physics wheels hang
// below the body's pivot by their travel at rest.
constexpr float kRestExtension = 2.0f / 3.0f;

void BuildAiCar(eng::GameObject& root, const AiCarSpec& s) {
    root.setTag(kArenaCarTag);
    const Chassis c = ChassisOf(s.look);
    eng::VehicleSpec spec;
    spec.mass = s.mass;
    spec.bodySize = c.body;
    spec.wheelRadius = c.wheelRadius;
    spec.track = c.track;
    spec.wheelBase = c.wheelBase;
    spec.rearAxles = c.rearAxles;
    spec.suspensionDistance = c.suspension;
    spec.engineTorque = s.torque;
    spec.driveLayout = eng::DriveLayout::AWD;
    eng::CarController& car = eng::AssembleVehicle(root, spec);
    car.maxspeed = s.maxSpeed;
    car.engineTorque = s.torque;
    car.driveLayout = eng::DriveLayout::AWD;
    car.canControl = false;  // the arena hands the cars over when its intro ends
    auto& ai = root.AddComponent<eng::AICarController>();
    ai.stuckTime = 0.6f;  // a ram, not a shove: pinned against a truck, it backs off and comes again
    root.AddComponent<ArenaOpponent>();
    // Heard where it is, in a voice from its engine's pull, as the player's trucks are.
    root.AddComponent<TruckSounds>().heardWhereItIs = true;

    eng::GameObject& model = root.scene().CreateGameObject("Model");
    model.transform().SetParent(&root.transform(), false);
    model.transform().setLocalPosition({0, -(c.wheelRadius + c.suspension * kRestExtension), 0});
    BuildVehicleLook(model, s.look, s.paint);
}

}  // namespace

std::vector<eng::PrefabRef> ArenaAiCars() {
    std::vector<eng::PrefabRef> out;
    for (const AiCarSpec& s : kAiCars)
        out.push_back(eng::MakePrefab(s.name, [&s](eng::GameObject& root) { BuildAiCar(root, s); }));
    return out;
}

void ArenaSlab(eng::GameObject& go, glm::vec3 size, glm::vec4 colour) {
    auto& box = go.AddComponent<eng::BoxCollider>();
    box.size = size;
    box.center = {0, -size.y * 0.5f, 0};
    box.friction = 1.0f;
    eng::GameObject& look = go.scene().CreateGameObject("Look");
    look.transform().SetParent(&go.transform(), false);
    look.transform().setLocalPosition({0, -size.y * 0.5f, 0});
    look.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box(size);
    auto material = eng::Material::Make("ArenaDeck", eng::MaterialLook::Asphalt, colour);
    material->patternScale = 6;
    look.AddComponent<eng::MeshRenderer>().material = material;
}

void ArenaRamp(eng::GameObject& go, glm::vec3 size) {
    // A tilted board: its top edge at the far end stands `size.y` up.
    const float length = glm::length(glm::vec2(size.y, size.z));
    const float pitch = glm::degrees(std::atan2(size.y, size.z));
    constexpr float kThickness = 0.4f;
    eng::GameObject& board = go.scene().CreateGameObject("RampBoard");
    board.transform().SetParent(&go.transform(), false);
    board.transform().setLocalPosition({0, size.y * 0.5f - kThickness * 0.5f, size.z * 0.5f});
    board.transform().setLocalEulerAngles({-pitch, 0, 0});
    auto& box = board.AddComponent<eng::BoxCollider>();
    box.size = {size.x, kThickness, length};
    box.friction = 1.0f;
    board.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box({size.x, kThickness, length});
    board.AddComponent<eng::MeshRenderer>().material =
        eng::Material::Make("ArenaRamp", eng::MaterialLook::Metal, {0.85f, 0.7f, 0.15f, 1});
}

void ArenaBlock(eng::GameObject& go, glm::vec3 size) {
    eng::GameObject& block = go.scene().CreateGameObject("Block");
    block.transform().SetParent(&go.transform(), false);
    block.transform().setLocalPosition({0, size.y * 0.5f, 0});
    block.AddComponent<eng::BoxCollider>().size = size;
    block.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::BeveledBox(size, 0.08f);
    block.AddComponent<eng::MeshRenderer>().material =
        eng::Material::Make("ArenaBlock", eng::MaterialLook::Plain, {0.62f, 0.6f, 0.56f, 1});
}

}  // namespace content
