// The hazard pieces of the career levels: checkpoint gates, mud pits with their tow release,
// anchors for the hook, stuck zones, rock falls, and the slopes and ground patches they sit on.
// Each builder gets its piece already placed (see CareerLevels.h); the level file's entry carries
// the kind's own fields.
#include <memory>
#include <stdexcept>
#include <string>

#include "content/scenes/CareerLevels.h"
#include "content/scenes/CareerPropKinds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Animation.h"
#include "engine/vehicle/CarController.h"
#include "game/levels/CheckPointsHandler.h"
#include "game/levels/HookDetector.h"
#include "game/levels/HookFalse.h"
#include "game/levels/MudDrag.h"
#include "game/levels/MudScript.h"
#include "game/levels/MudSprayFollow.h"
#include "game/levels/TreeName.h"
#include "game/levels/mudDetectorScript.h"
#include "game/levels/stone_off.h"
#include "game/levels/stonetriggers.h"
#include "game/match/KDX_DelayedColliderEnable.h"

namespace content {

namespace {

constexpr glm::vec4 kMudColour{0.27f, 0.19f, 0.11f, 1};
constexpr glm::vec4 kSandColour{0.86f, 0.72f, 0.48f, 1};
constexpr glm::vec4 kRockColour{0.5f, 0.46f, 0.41f, 1};
constexpr float kMudExitDepth = 1;     // m of the mud's far-side volume
constexpr float kSurfaceLift = 0.03f;  // m a flat look sits above the ground it marks
constexpr float kRockMargin = 0.1f;    // m the landing sensor stands out from a falling rock
constexpr float kRockMass = 400;       // kg, enough to crush a cab
constexpr float kSpraySide = 0.85f;    // m either side of the rear wheels' line

glm::vec3 Vec3(const nlohmann::json& v) {
    return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
}

eng::AudioSource& Sound(eng::GameObject& go, const std::string& name, float seconds) {
    auto& s = go.AddComponent<eng::AudioSource>();
    s.clip = std::make_shared<eng::AudioClip>(name, seconds);
    return s;
}

// A flat marking on the ground under a volume whose centre is `p.size.y / 2` above it.
void Surface(PropContext& ctx, eng::GameObject& piece, const CareerProp& p, const std::string& name,
             glm::vec4 colour, eng::MaterialLook look) {
    eng::GameObject& go = ctx.Child(name, &piece, {0, -p.size.y * 0.5f + kSurfaceLift, 0});
    PropLook(go, {p.size.x, 0.04f, p.size.z}, colour, look);
}

void Checkpoint(PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
    PropCollider(go, p.size, true);
    auto& handler = go.AddComponent<CheckPointsHandler>();
    handler.checkpoint = &Sound(ctx.Child("checkpoint", &go, {0, 0, 0}), "checkpoint", 0.4f);
    // Two posts and a banner across the top: a gate the truck drives through.
    const float h = p.size.y;
    for (float side : {-1.0f, 1.0f}) {
        eng::GameObject& post = ctx.Child("post", &go, {side * p.size.x * 0.5f, 0, 0});
        PropLook(post, {0.25f, h, 0.25f}, {0.95f, 0.95f, 0.95f, 1}, eng::MaterialLook::Plain);
    }
    eng::GameObject& banner = ctx.Child("banner", &go, {0, h * 0.5f - 0.3f, 0});
    PropLook(banner, {p.size.x, 0.6f, 0.1f}, {0.1f, 0.55f, 0.95f, 1}, eng::MaterialLook::Unlit);
    // The chain: each gate points at the next (or at the goal); only the head starts shown.
    if (p.data.contains("next")) {
        const std::string next = p.data.at("next").get<std::string>();
        eng::Ref<CheckPointsHandler> self = &handler;
        ctx.Later([&ctx, self, next] {
            eng::GameObject& target = ctx.Piece(next);
            self->NextCheckPoint = &target;
            target.SetActive(false);
        });
    }
}

void Mud(PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
    PropCollider(go, p.size, true);
    auto& mud = go.AddComponent<mudDetectorScript>();
    go.AddComponent<MudDrag>();
    Surface(ctx, go, p, "mudLook", kMudColour, eng::MaterialLook::Mud);

    eng::GameObject& exit = ctx.Child("MudExit", &go, {0, 0, p.size.z * 0.5f + kMudExitDepth * 0.5f});
    PropCollider(exit, {p.size.x, p.size.y, kMudExitDepth}, true);
    exit.AddComponent<MudScript>();

    eng::GameObject& sprays = ctx.Child("mudparticles", &go, {0, 0, 0});
    sprays.setTag("mudparticles");
    sprays.AddComponent<MudSprayFollow>();
    for (float side : {-1.0f, 1.0f}) {
        eng::GameObject& spray = ctx.Child("spray", &sprays, {side * kSpraySide, 0.3f, 0});
        // Clods thrown up and back by the wheels while the truck churns the mud.
        auto& clods = spray.AddComponent<eng::ParticleSystem>();
        clods.rate = 45;
        clods.maxParticles = 90;
        clods.lifetime = 0.9f;
        clods.startSize = 0.22f;
        clods.endSize = 0.5f;
        clods.speed = 4;
        clods.direction = {0, 1, -0.8f};
        clods.spread = 0.5f;
        clods.drag = 0.4f;
        clods.startColor = glm::vec4(glm::vec3(kMudColour) * 0.8f, 0.95f);
        clods.endColor = glm::vec4(glm::vec3(kMudColour), 0.2f);
        auto& anim = spray.AddComponent<eng::Animation>();
        anim.clip = "spray";
        anim.clips["spray"] = eng::Motion::Pulse(1.6f, 0.3f);
        anim.playAutomatically = true;
        spray.SetActive(false);
    }

    // The release volume the hook shows; it also tells the release which mud it ends.
    if (p.data.contains("release")) {
        const std::string release = p.data.at("release").get<std::string>();
        eng::Ref<mudDetectorScript> self = &mud;
        ctx.Later([&ctx, self, release] {
            eng::GameObject& volume = ctx.Piece(release + "/volume");
            HookFalse* hookFalse = volume.GetComponent<HookFalse>();
            if (!hookFalse) throw std::runtime_error("'" + release + "' is not a release volume");
            hookFalse->mds = self.get();
            self->mudfalse_object = &volume.transform().parent()->gameObject();
        });
    }
}

// The piece itself is the holder the hook shows; the volume inside switches itself off once the
// truck has passed, so a second tow needs another release. A release given a "holder" puts its
// volume in that earlier release's holder: the hook press shows both.
void Release(PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
    eng::GameObject* holder = &go;
    glm::vec3 local{0, 0, 0};
    if (p.data.contains("holder")) {
        holder = &ctx.Piece(p.data.at("holder").get<std::string>());
        local = holder->transform().InverseTransformPoint(go.transform().position());
    }
    eng::GameObject& volume = ctx.Child("HookFalse", holder, local);
    volume.transform().setRotation(go.transform().rotation());
    PropCollider(volume, p.size, true);
    volume.AddComponent<HookFalse>();
    eng::GameObject& mark = ctx.Child("releaseLook", &volume, {0, -p.size.y * 0.5f + kSurfaceLift, 0});
    PropLook(mark, {p.size.x, 0.04f, p.size.z}, {0.3f, 0.9f, 0.4f, 0.5f}, eng::MaterialLook::Unlit);
    if (!p.id.empty()) ctx.byId[p.id + "/volume"] = &volume;
    if (!p.data.value("shown", false)) go.SetActive(false);
}

// A tow anchor: a stout tree off the trail. Solid, but not scenery the cab must avoid.
void Anchor(PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
    go.setTag("hookTree");
    PropCollider(go, p.size, false, 0.8f);
    PropLook(go, p.size, {0.4f, 0.27f, 0.15f, 1}, eng::MaterialLook::Plain);
    eng::GameObject& crown = ctx.Child("crown", &go, {0, p.size.y * 0.5f + p.size.x, 0});
    crown.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Sphere(p.size.x * 1.6f);
    crown.AddComponent<eng::MeshRenderer>().material =
        eng::Material::Make("crown", eng::MaterialLook::Plain, {0.2f, 0.45f, 0.18f, 1});
    go.AddComponent<TreeName>();
}

// Deep sand that takes the truck's pull away until the hook or power gets it out.
void Stuck(PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
    PropCollider(go, p.size, true);
    go.AddComponent<HookDetector>();
    Surface(ctx, go, p, "sandLook", {0.7f, 0.56f, 0.33f, 1}, eng::MaterialLook::Mud);
}

// The trigger across the trail and the rocks above it, held up until the truck drives in. Rock
// positions are in the level's frame. A rock that lands on offroad ground is gone; one that
// lands on the cab ends the run (rocks are scenery the cab guard knows).
void Stones(PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
    PropCollider(go, p.size, true);
    auto& trigger = go.AddComponent<stonetriggers>();
    eng::GameObject& rocks = ctx.Child("stone", nullptr, {0, 0, 0});
    rocks.SetActive(false);
    const glm::vec3 size = p.data.contains("rockSize") ? Vec3(p.data.at("rockSize")) : glm::vec3(1.2f);
    const float mass = p.data.value("rockMass", kRockMass);
    int n = 0;
    for (const nlohmann::json& at : p.data.at("rocks")) {
        eng::GameObject& rock = ctx.Child("rock:" + std::to_string(n++), &rocks, Vec3(at));
        rock.setTag("Enviroment");
        rock.AddComponent<eng::Rigidbody>().mass = mass;
        PropCollider(rock, size, false, 0.8f);
        PropLook(rock, size, kRockColour, eng::MaterialLook::Plain);
        // The landing sensor wakes half a second into the fall, so a rock let go against the
        // rim does not count as landed in the moment it is released.
        eng::GameObject& sensor = ctx.Child("landing", &rock, {0, 0, 0});
        PropCollider(sensor, size + glm::vec3(2 * kRockMargin), true).setEnabled(false);
        sensor.AddComponent<KDX_DelayedColliderEnable>();
        rock.AddComponent<stone_off>();
    }
    trigger.stone = &rocks;
}

void Ground(PropContext&, const CareerProp& p, eng::GameObject& go) {
    const std::string tag = p.data.value("tag", std::string("Road"));
    go.setTag(tag);
    PropCollider(go, p.size, false, 1.0f);
    if (tag == "Road")
        PropLook(go, p.size, {0.55f, 0.5f, 0.42f, 1}, eng::MaterialLook::Asphalt);
    else
        PropLook(go, p.size, {0.47f, 0.4f, 0.27f, 1}, eng::MaterialLook::Terrain);
}

// A straight slope given by its foot: `position` is the middle of its lower edge on the top
// face, `size` is width, thickness and length along the slope, `pitch` its angle (negative
// climbs away from the truck, positive runs down). Offroad ground, sandy in the desert.
void Ramp(PropContext&, const CareerProp& p, eng::GameObject& go) {
    go.setTag("OffRoad");
    go.transform().setLocalPosition(p.position + go.transform().localRotation() *
                                                     glm::vec3(0, -p.size.y * 0.5f, p.size.z * 0.5f));
    PropCollider(go, p.size, false, 1.0f);
    const bool sand = p.data.value("sand", false);
    PropLook(go, p.size, sand ? kSandColour : glm::vec4(0.47f, 0.4f, 0.27f, 1), eng::MaterialLook::Terrain);
}

}  // namespace

void RegisterHazardProps() {
    RegisterCareerProp("ramp", Ramp);
    RegisterCareerProp("checkpoint", Checkpoint);
    RegisterCareerProp("mud", Mud);
    RegisterCareerProp("release", Release);
    RegisterCareerProp("anchor", Anchor);
    RegisterCareerProp("stuck", Stuck);
    RegisterCareerProp("stones", Stones);
    RegisterCareerProp("ground", Ground);
}

}  // namespace content
