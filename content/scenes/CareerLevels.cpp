// The career level files and their builder. Each level is laid out in its spawn point's frame:
// the truck starts at the origin facing +z, the ground is at y = 0.
#include "content/scenes/CareerLevels.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "content/prefabs/PropLooks.h"
#include "content/prefabs/Terrain.h"
#include "content/scenes/CareerPropKinds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Spinner.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/TankController.h"
#include "game/levels/CareerTruckSetup.h"
#include "game/levels/CoinsCollection.h"
#include "game/levels/HookStart.h"
#include "game/levels/LevelFail.h"
#include "game/levels/LevelHint.h"
#include "game/levels/LevelObjective.h"
#include "game/levels/LightsOnOff.h"
#include "game/levels/TowLine.h"
#include "game/levels/levellast.h"
#include "game/util/Rotate.h"

namespace content {

namespace {

std::map<std::string, PropBuilder>& Kinds() {
    static std::map<std::string, PropBuilder> kinds;
    return kinds;
}

// An optional "colour" [r, g, b] in the piece's entry, for scenery that suits its map.
glm::vec4 Colour(const CareerProp& p, glm::vec4 fallback) {
    if (!p.data.contains("colour")) return fallback;
    const nlohmann::json& c = p.data.at("colour");
    return {c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(), 1};
}

void RegisterBasicProps() {
    RegisterCareerProp("goal", [](PropContext&, const CareerProp& p, eng::GameObject& go) {
        PropCollider(go, p.size, true);
        go.AddComponent<LevelObjective>();
        PropLook(go, {p.size.x, 0.1f, 0.6f}, {0.2f, 0.9f, 0.3f, 0.8f}, eng::MaterialLook::Unlit);
    });
    // A place where a hint matters: an unseen volume that shows `text` on the HUD once.
    RegisterCareerProp("hint", [](PropContext&, const CareerProp& p, eng::GameObject& go) {
        PropCollider(go, p.size, true);
        auto& hint = go.AddComponent<LevelHint>();
        hint.hint = p.data.at("text").get<std::string>();
        if (hint.hint.empty()) throw std::runtime_error("a hint with no text");
        hint.seconds = p.data.value("seconds", hint.seconds);
    });
    // Solid scenery tagged "Enviroment": the cab must never hit it.
    RegisterCareerProp("rock", [](PropContext&, const CareerProp& p, eng::GameObject& go) {
        go.setTag("Enviroment");
        PropCollider(go, p.size, false, 0.8f);
        // Cut stone: the collider's box with its edges knocked off, in the rock texture.
        const float bevel = std::min({p.size.x, p.size.y, p.size.z}) * 0.18f;
        go.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::BeveledBox(p.size, bevel);
        auto stone =
            eng::Material::Make(go.name(), eng::MaterialLook::Plain, Colour(p, {0.5f, 0.47f, 0.43f, 1}));
        stone->texture = eng::Texture::Procedural(eng::ProceduralTexture::Rock);
        stone->patternScale = 3;
        stone->smoothness = 0.12f;
        go.AddComponent<eng::MeshRenderer>().material = stone;
    });
    // A tree standing on the ground: `size` is the crown's width and the tree's height. The
    // trunk is solid scenery like a rock; the crown is only looked at.
    RegisterCareerProp("tree", [](PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
        go.setTag("Enviroment");
        const glm::vec3 trunk{std::max(0.3f, p.size.x * 0.12f), p.size.y, std::max(0.3f, p.size.x * 0.12f)};
        go.transform().setLocalPosition(p.position + glm::vec3(0, p.size.y * 0.5f, 0));
        PropCollider(go, trunk, false, 0.8f);
        eng::GameObject& look = ctx.Child("crown", &go, {0, -p.size.y * 0.5f, 0});
        TreeLook(look, int(p.position.x * 7 + p.position.z) % 3 == 0 ? TreeKind::Broadleaf : TreeKind::Pine,
                 p.size.y, Colour(p, {0.16f, 0.36f, 0.18f, 1}), int(p.position.x * 13 + p.position.z * 7));
    });
    // Drivable ground tagged "OffRoad", tilted by `pitch`.
    RegisterCareerProp("hill", [](PropContext&, const CareerProp& p, eng::GameObject& go) {
        go.setTag("OffRoad");
        PropCollider(go, p.size, false, 1.0f);
        PropLook(go, p.size, Colour(p, {0.47f, 0.4f, 0.27f, 1}), eng::MaterialLook::Terrain);
    });
    // A pickup worth ten coins.
    RegisterCareerProp("coin", [](PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
        PropCollider(go, p.size, true);
        auto& coin = go.AddComponent<CoinsCollection>();
        // The chime sounds from the "+10" label: the coin itself goes away as it is taken, and its
        // own source would fall silent with it.
        auto& sound = (ctx.coinLabel ? *ctx.coinLabel : go).AddComponent<eng::AudioSource>();
        auto clip = std::make_shared<eng::AudioClip>("coin", 0.3f);
        clip->voice = "coin";
        clip->pitchHz = 988;
        sound.clip = clip;
        sound.ignoreListenerPause = true;
        coin.coins = &sound;
        if (ctx.coinLabel) coin.Coins_add = ctx.coinLabel;
        // The gold coin bobs on its own child and spins on the child's child, so the trigger stays
        // put and the two motions never fight over one transform.
        eng::GameObject& look = ctx.Child("coinLook", &go, {0, 0, 0});
        look.AddComponent<eng::Spinner>().degreesPerSecond = 0;
        eng::GameObject& spin = ctx.Child("coinSpin", &look, {0, 0, 0});
        CoinLook(spin, std::min(p.size.x, p.size.y));
        spin.AddComponent<Rotate>();
    });
}

void EnsureKinds() {
    static const bool once = [] {
        RegisterBasicProps();
        RegisterHazardProps();
        RegisterHaulProps();
        return true;
    }();
    (void)once;
}

std::string CapitalName(const std::string& kind) {
    std::string name = kind;
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
    return name;
}

void BuildProp(PropContext& ctx, const CareerProp& p, int n) {
    eng::GameObject& go =
        ctx.scene.CreateGameObject(CapitalName(p.kind) + ":" + (p.id.empty() ? std::to_string(n) : p.id));
    go.transform().SetParent(&ctx.root.transform(), false);
    go.transform().setLocalPosition(p.position);
    if (p.pitch != 0 || p.yaw != 0)
        go.transform().setLocalRotation(eng::Transform::FromEuler({p.pitch, p.yaw, 0}));
    if (!p.id.empty()) ctx.byId[p.id] = &go;
    Kinds().at(p.kind)(ctx, p, go);
}

}  // namespace

void RegisterCareerProp(const std::string& kind, PropBuilder builder) {
    Kinds()[kind] = std::move(builder);
}

bool IsCareerPropKind(const std::string& kind) {
    EnsureKinds();
    return Kinds().count(kind) > 0;
}

eng::GameObject& PropContext::Piece(const std::string& id) const {
    auto it = byId.find(id);
    if (it == byId.end())
        throw std::runtime_error("level " + std::to_string(level.index) + ": no piece with id '" + id + "'");
    return *it->second;
}

eng::GameObject& PropContext::Child(const std::string& name, eng::GameObject* parent,
                                    glm::vec3 localPosition) {
    eng::GameObject& go = scene.CreateGameObject(name);
    go.transform().SetParent(&(parent ? *parent : root).transform(), false);
    go.transform().setLocalPosition(localPosition);
    return go;
}

CareerLevel ParseCareerLevel(int index, const nlohmann::json& d) {
    EnsureKinds();
    return ReadLevelDocument(index, d, [](const std::string& kind) { return Kinds().count(kind) > 0; });
}

std::optional<CareerLevel> ReadLevelFile(const std::filesystem::path& file, int index, std::string* why) {
    const eng::ResourceStore& store = eng::Engine::Current().resources();
    if (index < 0 || !std::filesystem::exists(store.contentDir() / file)) return std::nullopt;
    try {
        EnsureKinds();
        return ReadLevelText(index, eng::ReadLimitedFile(store.contentDir() / file, kMaxLevelFileBytes),
                             [](const std::string& kind) { return Kinds().count(kind) > 0; });
    } catch (const std::exception& e) {
        const std::string reason = file.string() + ": " + e.what();
        eng::Log::error(reason);
        if (why) *why = reason;
        return std::nullopt;
    }
}

std::optional<CareerLevel> FindCareerLevel(int index) {
    return ReadLevelFile("levels/level" + std::to_string(index) + ".json", index);
}

eng::GameObject& BuildCareerLevel(eng::Scene& scene, const CareerLevel& level, const eng::Transform& spawn,
                                  eng::GameObject* coinLabel) {
    eng::GameObject& root = scene.CreateGameObject("CareerLevel:" + std::to_string(level.index));
    glm::vec3 at = spawn.position();
    at.y = 0;
    root.transform().setPosition(at);
    root.transform().setRotation(spawn.rotation());
    PropContext ctx{scene, root, coinLabel, level, {}, {}};
    try {
        int n = 0;
        for (const CareerProp& p : level.props) BuildProp(ctx, p, n++);
        for (const auto& link : ctx.links) link();
    } catch (...) {
        // Half a level is no level: its pieces go, and the caller hears why.
        root.SetActive(false);
        eng::Destroy(root);
        throw;
    }
    // The level's drivable pieces wear its biome's ground, like the terrain round them.
    const BiomeStyle& style = StyleOf(BiomeFromName(level.biome));
    for (eng::MeshRenderer* r : root.GetComponentsInChildren<eng::MeshRenderer>(true))
        if (r->material && r->material->look == eng::MaterialLook::Terrain)
            for (int i = 0; i < 4; ++i)
                r->material->layers[std::size_t(i)] = eng::Texture::Procedural(style.layers[i]);

    // Lamps either side of every finish, lit when the level was chosen for the night scene.
    eng::GameObject& lamps = scene.CreateGameObject("finishLamps");
    lamps.transform().SetParent(&root.transform(), false);
    lamps.SetActive(false);
    for (const CareerProp& p : level.props) {
        if (p.kind != "goal") continue;
        for (float side : {-1.0f, 1.0f}) {
            eng::GameObject& lamp = scene.CreateGameObject("lamp");
            lamp.transform().SetParent(&lamps.transform(), false);
            lamp.transform().setLocalPosition(p.position +
                                              glm::vec3(side * (p.size.x * 0.5f + 0.5f), 1.5f, 0));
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

}  // namespace content
