// The career level files and their builder. Each level is laid out in its spawn point's frame:
// the truck starts at the origin facing +z, the ground is at y = 0.
#include "content/scenes/CareerLevels.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/vehicle/CarController.h"
#include "game/levels/CoinsCollection.h"
#include "game/levels/LevelFail.h"
#include "game/levels/LevelObjective.h"
#include "game/levels/LightsOnOff.h"

namespace content {

namespace {

using K = CareerProp::Kind;

const char* const kKindNames[] = {"goal", "rock", "hill", "coin"};

glm::vec3 Vec3(const nlohmann::json& v) {
    return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
}

CareerProp::Kind KindOf(const std::string& name) {
    for (int k = 0; k < 4; ++k)
        if (name == kKindNames[k]) return CareerProp::Kind(k);
    throw std::runtime_error("unknown prop kind '" + name + "'");
}

void Look(eng::GameObject& go, glm::vec3 size, glm::vec4 colour, eng::MaterialLook look) {
    go.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box(size);
    go.AddComponent<eng::MeshRenderer>().material = eng::Material::Make(go.name(), look, colour);
}

eng::BoxCollider& Box(eng::GameObject& go, glm::vec3 size, bool trigger) {
    auto& box = go.AddComponent<eng::BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return box;
}

void BuildProp(eng::Scene& scene, eng::GameObject& root, const CareerProp& p, int n, eng::GameObject* coinLabel) {
    static const char* const kNames[] = {"Goal", "Rock", "Hill", "Coin"};
    eng::GameObject& go = scene.CreateGameObject(std::string(kNames[int(p.kind)]) + ":" + std::to_string(n));
    go.transform().SetParent(&root.transform(), false);
    go.transform().setLocalPosition(p.position);
    if (p.pitch != 0) go.transform().setLocalRotation(eng::Transform::FromEuler({p.pitch, 0, 0}));
    switch (p.kind) {
        case K::Goal:
            Box(go, p.size, true);
            go.AddComponent<LevelObjective>();
            Look(go, {p.size.x, 0.1f, 0.6f}, {0.2f, 0.9f, 0.3f, 0.8f}, eng::MaterialLook::Unlit);
            break;
        case K::Rock:
            go.setTag("Enviroment");
            Box(go, p.size, false).friction = 0.8f;
            Look(go, p.size, {0.45f, 0.42f, 0.38f, 1}, eng::MaterialLook::Plain);
            break;
        case K::Hill:
            go.setTag("OffRoad");
            Box(go, p.size, false).friction = 1.0f;
            Look(go, p.size, {0.47f, 0.4f, 0.27f, 1}, eng::MaterialLook::Terrain);
            break;
        case K::Coin: {
            Box(go, p.size, true);
            auto& coin = go.AddComponent<CoinsCollection>();
            auto& sound = go.AddComponent<eng::AudioSource>();
            sound.clip = std::make_shared<eng::AudioClip>("coin", 0.3f);
            coin.coins = &sound;
            if (coinLabel) coin.Coins_add = coinLabel;
            Look(go, {p.size.x, p.size.y, 0.2f}, {1, 0.83f, 0.26f, 1}, eng::MaterialLook::Unlit);
            break;
        }
    }
}

}  // namespace

std::optional<CareerLevel> FindCareerLevel(int index) {
    const std::filesystem::path file = "levels/level" + std::to_string(index) + ".json";
    const eng::ResourceStore& store = eng::Engine::Current().resources();
    if (index < 0 || !std::filesystem::exists(store.contentDir() / file)) return std::nullopt;
    try {
        const nlohmann::json d = store.ReadDocument(file);
        CareerLevel level{index, d.value("title", std::string()), {}};
        for (const nlohmann::json& p : d.at("props"))
            level.props.push_back(
                {KindOf(p.at("kind").get<std::string>()), Vec3(p.at("position")), Vec3(p.at("size")),
                 p.value("pitch", 0.0f)});
        return level;
    } catch (const std::exception& e) {
        eng::Log::error(file.string() + ": " + e.what());
        return std::nullopt;
    }
}

eng::GameObject& BuildCareerLevel(eng::Scene& scene, const CareerLevel& level, const eng::Transform& spawn,
                                  eng::GameObject* coinLabel) {
    eng::GameObject& root = scene.CreateGameObject("CareerLevel:" + std::to_string(level.index));
    glm::vec3 at = spawn.position();
    at.y = 0;
    root.transform().setPosition(at);
    root.transform().setRotation(spawn.rotation());
    int n = 0;
    for (const CareerProp& p : level.props) BuildProp(scene, root, p, n++, coinLabel);

    // Lamps either side of every finish, lit when the level was chosen for the night scene.
    eng::GameObject& lamps = scene.CreateGameObject("finishLamps");
    lamps.transform().SetParent(&root.transform(), false);
    lamps.SetActive(false);
    for (const CareerProp& p : level.props) {
        if (p.kind != K::Goal) continue;
        for (float side : {-1.0f, 1.0f}) {
            eng::GameObject& lamp = scene.CreateGameObject("lamp");
            lamp.transform().SetParent(&lamps.transform(), false);
            lamp.transform().setLocalPosition(p.position + glm::vec3(side * (p.size.x * 0.5f + 0.5f), 1.5f, 0));
            auto& light = lamp.AddComponent<eng::Light>();
            light.type = eng::Light::Type::Point;
            light.color = {1, 0.9f, 0.7f, 1};
            light.range = 18;
            light.intensity = 1.6f;
        }
    }
    root.AddComponent<LightsOnOff>().Lights = &lamps;
    root.AddComponent<CareerTruckSetup>();
    return root;
}

void CareerTruckSetup::Update() {
    if (guard_) return;
    eng::CarController* car = eng::CarController::PlayerCar();
    if (!car) return;
    car->KillEngine();
    eng::GameObject& truck = car->gameObject();
    auto* body = truck.GetComponent<eng::BoxCollider>();
    if (!body) return;
    const glm::vec3 size = body->size;
    eng::GameObject& guard = truck.scene().CreateGameObject("cabGuard");
    guard.transform().SetParent(&truck.transform(), false);
    // The upper half of the body and a margin round it: the trail's ground never reaches it on
    // the wheels, a rock face or the ground of a roll does.
    guard.transform().setLocalPosition(body->center + glm::vec3(0, size.y * 0.25f + kCabMargin * 0.5f, 0));
    Box(guard, {size.x + 2 * kCabMargin, size.y * 0.5f + kCabMargin, size.z + 2 * kCabMargin}, true);
    guard.AddComponent<LevelFail>();
    guard_ = &guard;
}

}  // namespace content
