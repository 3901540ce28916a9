// Haul and traffic pieces: trailers to pick up, cargo that rides loose on the truck, AI cars on
// their loops, spinning windmills, pulsing beacons, logs, narrow bridges, and the night that
// darkens a course. Pieces that need the player's truck (a hitch, a load on the bed, headlights)
// wait for it in a small component of their own: the match spawns the truck on its first frame.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/CareerLevels.h"
#include "content/scenes/CareerPropKinds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/LightGlow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/PathFollower.h"
#include "game/levels/ChangeParent.h"
#include "game/levels/GamePlayHandler.h"
#include "game/levels/HookStart.h"
#include "game/levels/LevelFail.h"
#include "game/levels/Lighting.h"
#include "game/levels/Traffic.h"
#include "game/levels/TrailerOnOff.h"
#include "game/levels/rotate.h"

namespace content {

namespace {

glm::vec4 ColourOr(const nlohmann::json& d, const char* key, glm::vec4 fallback) {
    if (!d.contains(key)) return fallback;
    const nlohmann::json& v = d.at(key);
    return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(), 1};
}

// A child box with a look only.
eng::GameObject& Part(PropContext& ctx, const std::string& name, eng::GameObject& parent, glm::vec3 at,
                      glm::vec3 size, glm::vec4 colour, eng::MaterialLook look = eng::MaterialLook::Plain) {
    eng::GameObject& go = ctx.Child(name, &parent, at);
    PropLook(go, size, colour, look);
    return go;
}

// The truck's body box, where the hitch, the bed and the guards are measured from.
const eng::BoxCollider* TruckBody(eng::CarController& car) {
    return car.gameObject().GetComponent<eng::BoxCollider>();
}

}  // namespace

// ---- the trailer

// The towed trailer's guard: a rock, or a car, against the trailer ends the run as it would
// against the cab. The trailer is rigid behind the truck and dips to the ground over logs and
// crests, so the ground alone does not count.
class TrailerGuard : public eng::Component {
public:
    void Start() override { gph_ = eng::FindObjectOfType<GamePlayHandler>(); }
    void OnTriggerEnter(eng::Collider& other) override {
        if (hit_ || !other.CompareTag("Enviroment")) return;
        hit_ = true;
        if (HookStart::hookTrue()) HookStart::Release();
        if (GamePlayHandler* gph = gph_.get()) {
            if (eng::AudioSource* s = gph->level_fail.get()) s->Play();
            gph->LevelFail();
        }
    }

private:
    bool hit_ = false;
    eng::Ref<GamePlayHandler> gph_;
};

// On a loose trailer: once the truck is in the scene it gets the hitch (`TrailerOnOff`) and, hidden
// behind it, the trailer it will tow. The towed trailer carries a guard of its own in its upper
// part: swinging it into a rock ends the run as the cab would.
class TrailerHitchSetup : public eng::Component {
public:
    static constexpr float kHitchGap = 0.5f;    // m between the truck's tail and the trailer
    static constexpr float kClearance = 0.35f;  // m the trailer's floor rides above the body's floor
    static constexpr float kGuardShare = 0.4f;  // upper share of the trailer's height that is guarded

    glm::vec3 size{2, 1.4f, 4};  // m, the trailer's box
    glm::vec4 colour{0.55f, 0.5f, 0.42f, 1};

    void Update() override {
        if (done_) return;
        eng::CarController* car = eng::CarController::PlayerCar();
        if (!car) return;
        done_ = true;
        eng::GameObject& truck = car->gameObject();
        auto* hitch = truck.GetComponent<TrailerOnOff>();
        if (!hitch) hitch = &truck.AddComponent<TrailerOnOff>();
        if (hitch->Trailer) return;  // another loose trailer fitted it already
        const eng::BoxCollider* body = TruckBody(*car);
        const glm::vec3 bodyCentre = body ? body->center : glm::vec3(0);
        const glm::vec3 bodySize = body ? body->size : glm::vec3(2, 1, 4.5f);
        eng::GameObject& towed = truck.scene().CreateGameObject("towedTrailer");
        towed.transform().SetParent(&truck.transform(), false);
        const float floor = bodyCentre.y - bodySize.y * 0.5f + kClearance;
        towed.transform().setLocalPosition(
            {0, floor + size.y * 0.5f, bodyCentre.z - bodySize.z * 0.5f - kHitchGap - size.z * 0.5f});
        PropLook(towed, size, colour, eng::MaterialLook::Metal);
        eng::GameObject& bar = truck.scene().CreateGameObject("towbar");
        bar.transform().SetParent(&towed.transform(), false);
        bar.transform().setLocalPosition({0, -size.y * 0.3f, size.z * 0.5f + kHitchGap * 0.5f});
        PropLook(bar, {0.15f, 0.15f, kHitchGap + 0.2f}, {0.2f, 0.2f, 0.22f, 1}, eng::MaterialLook::Metal);
        eng::GameObject& guard = truck.scene().CreateGameObject("trailerGuard");
        guard.transform().SetParent(&towed.transform(), false);
        guard.transform().setLocalPosition({0, size.y * (0.5f - kGuardShare * 0.5f), 0});
        PropCollider(guard, {size.x + 0.1f, size.y * kGuardShare, size.z + 0.1f}, true);
        guard.AddComponent<TrailerGuard>();
        // What traffic sees of the trailer: a box tagged as the player on a body of its own that
        // only follows the truck (kinematic), so it neither scrapes the ground nor weighs on the
        // truck, and cars wait for the trailer as they do for the truck.
        eng::GameObject& top = truck.scene().CreateGameObject("trailerTop");
        top.setTag("Player");
        top.transform().SetParent(&towed.transform(), false);
        top.transform().setLocalPosition(guard.transform().localPosition());
        PropCollider(top, {size.x, size.y * kGuardShare, size.z}, false);
        auto& carried = top.AddComponent<eng::Rigidbody>();
        carried.isKinematic = true;
        carried.useGravity = false;
        towed.SetActive(false);
        hitch->Trailer = &towed;
    }

private:
    bool done_ = false;
};

// ---- the load

// On a load piece: once the truck is in the scene a crate is set loose on its bed. It is its own
// body, held there by friction alone, so a hard bump or a steep lurch throws it off. Where it
// lands on the ground `ChangeParent` hands it over to the level's environment; from then on its
// guard is live, and the ground it lies on fails the level.
class LoadSetup : public eng::Component {
public:
    static constexpr float kDrop = 0.03f;         // m above the bed it is let go
    static constexpr float kGuardMargin = 0.06f;  // m the guard stands out from the crate

    glm::vec3 size{1.1f, 0.8f, 1.1f};  // m
    float mass = 150;                  // kg
    float friction = 0.9f;
    float bedOffset = -1.2f;  // m along the truck from the body's centre to the crate's centre
    float tailgate = 0.15f;   // m high
    glm::vec4 colour{0.7f, 0.5f, 0.25f, 1};

    void Update() override {
        if (made_) {
            // Handed over to the level: the crate is off the truck for good.
            eng::GameObject* holder = holder_.get();
            eng::GameObject* guard = guard_.get();
            eng::GameObject* truck = truck_.get();
            if (holder && guard && !guard->activeSelf() &&
                (!truck || holder->transform().parent() != &truck->transform()))
                guard->SetActive(true);
            return;
        }
        eng::CarController* car = eng::CarController::PlayerCar();
        if (!car) return;
        eng::GameObject& truck = car->gameObject();
        const eng::BoxCollider* body = TruckBody(*car);
        const glm::vec3 bodyCentre = body ? body->center : glm::vec3(0);
        const glm::vec3 bodySize = body ? body->size : glm::vec3(2, 1, 4.5f);
        eng::Scene& scene = truck.scene();
        // Made after the truck, so the world moves the crate after the truck in each step and the
        // crate keeps its own motion while it rides under the truck.
        eng::GameObject& holder = scene.CreateGameObject("loadHolder");
        holder.transform().SetParent(&truck.transform(), false);
        holder.transform().setLocalPosition(
            {0, bodyCentre.y + bodySize.y * 0.5f + size.y * 0.5f + kDrop, bodyCentre.z + bedOffset});
        // A low tailgate: pulling away does not slide the crate off the back, a hard bump lifts it
        // over. Part of the truck's own body.
        eng::GameObject& gate = scene.CreateGameObject("tailgate");
        gate.transform().SetParent(&truck.transform(), false);
        gate.transform().setLocalPosition({0, bodyCentre.y + bodySize.y * 0.5f + tailgate * 0.5f,
                                           bodyCentre.z - bodySize.z * 0.5f + 0.05f});
        PropCollider(gate, {bodySize.x, tailgate, 0.1f}, false);
        PropLook(gate, {bodySize.x, tailgate, 0.1f}, {0.25f, 0.25f, 0.27f, 1}, eng::MaterialLook::Metal);
        eng::GameObject& crate = scene.CreateGameObject("load");
        crate.transform().SetParent(&holder.transform(), false);
        PropLook(crate, size, colour, eng::MaterialLook::Plain);
        PropCollider(crate, size, false, friction);
        auto& rb = crate.AddComponent<eng::Rigidbody>();
        rb.mass = mass;
        rb.angularDrag = 0.5f;
        crate.AddComponent<ChangeParent>().OldParent = &holder;
        // The world sees contacts a step after it sees overlaps, so a live guard would end the
        // level before the crate was handed over; it waits for the handover instead.
        eng::GameObject& guard = scene.CreateGameObject("loadGuard");
        guard.transform().SetParent(&crate.transform(), false);
        PropCollider(guard, size + glm::vec3(kGuardMargin), true);
        guard.AddComponent<LevelFail>();
        guard.SetActive(false);
        truck_ = &truck;
        holder_ = &holder;
        guard_ = &guard;
        made_ = true;
    }

private:
    bool made_ = false;
    eng::Ref<eng::GameObject> truck_, holder_, guard_;
};

// ---- night

// Makes the level dark whatever scene it was picked for: a dim moon for the sun and the rigs, a
// night sky, the finish lamps lit and the truck's headlights on. The lamps and rigs are set by
// their own components on the first frame, so this waits for the first update.
class NightLevel : public eng::Component {
public:
    static constexpr float kMoon = 0.08f;  // intensity of every directional light at night

    void Update() override {
        if (!sky_) {
            sky_ = true;
            eng::RenderEnvironment& env = eng::RenderSettings::current();
            env.skyTopColor = {0.02f, 0.03f, 0.08f};
            env.skyHorizonColor = {0.08f, 0.09f, 0.16f};
            env.groundColor = {0.04f, 0.04f, 0.05f};
            env.ambientLight = {0.05f, 0.06f, 0.1f};
            for (eng::Light* l : eng::FindObjectsOfType<eng::Light>(true))
                if (l->type == eng::Light::Type::Directional) {
                    l->intensity = std::min(l->intensity, kMoon);
                    l->color = {0.55f, 0.62f, 0.9f, 1};
                }
            if (eng::Transform* root = transform().parent())
                if (eng::Transform* lamps = root->Find("finishLamps")) lamps->gameObject().SetActive(true);
        }
        if (lit_) return;
        if (eng::CarController* car = eng::CarController::PlayerCar()) {
            car->gameObject().BroadcastMessage("EnableLights");
            lit_ = true;
        }
    }

private:
    bool sky_ = false;
    bool lit_ = false;
};

namespace {

constexpr float kKerbReach = 2.5f;  // m beside a car's path that its stop volume watches
constexpr float kStopGap = 2;       // m between a car's bumper and its stop volume

// One AI car of a "traffic" piece: a kinematic chassis tagged "TrafficCar" that the path mover
// carries, a cabin tagged "Enviroment" that the truck's cab must not meet, and the stop volume
// ahead of it.
eng::PathFollower& TrafficCar(PropContext& ctx, eng::GameObject& piece, const CareerProp& p, int n,
                              const std::vector<glm::vec3>& path) {
    const nlohmann::json& d = p.data;
    const glm::vec3 size = d.contains("size") ? p.size : glm::vec3(1.8f, 1.5f, 4.2f);
    const float stopLength = d.value("stopLength", 6.0f);
    // Wide enough that a truck waiting a few metres short of the lane holds the car up.
    const float stopWidth = d.value("stopWidth", size.x + 2 * kKerbReach);
    eng::GameObject& car = ctx.Child("TrafficCar:" + std::to_string(n), &piece, {0, 0, 0});
    car.setTag("TrafficCar");
    auto& body = car.AddComponent<eng::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    body.mass = 1200;
    const float chassis = size.y * 0.45f;
    auto& box = PropCollider(car, {size.x, chassis, size.z}, false);
    box.center = {0, 0.3f + chassis * 0.5f, 0};
    Part(ctx, "chassis", car, box.center, {size.x, chassis, size.z},
         ColourOr(d, "colour", {0.85f, 0.75f, 0.2f, 1}), eng::MaterialLook::Metal);
    const glm::vec3 cabinSize{size.x * 0.95f, size.y - 0.3f - chassis, size.z * 0.55f};
    eng::GameObject& cabin = Part(ctx, "cabin", car, {0, 0.3f + chassis + cabinSize.y * 0.5f, -size.z * 0.1f},
                                  cabinSize, {0.2f, 0.25f, 0.3f, 1}, eng::MaterialLook::Glass);
    cabin.setTag("Enviroment");
    PropCollider(cabin, cabinSize, false);
    for (float side : {-1.0f, 1.0f}) {
        eng::GameObject& lamp =
            ctx.Child("headlight", &car, {side * size.x * 0.35f, 0.3f + chassis * 0.6f, size.z * 0.5f});
        auto& light = lamp.AddComponent<eng::Light>();
        light.type = eng::Light::Type::Point;
        light.range = 6;
        light.intensity = 0.6f;
        light.color = {1, 0.95f, 0.8f, 1};
    }
    // The volume starts a car's braking gap ahead of the bumper: a truck that turns up closer than
    // that is passed, not waited for, so a car never stops with its nose across the truck's way.
    eng::GameObject& stop = ctx.Child(
        "stopVolume", &car, {0, 0.3f + size.y * 0.4f, size.z * 0.5f + kStopGap + stopLength * 0.5f});
    PropCollider(stop, {stopWidth, size.y * 0.8f, stopLength}, true);
    auto& traffic = stop.AddComponent<Traffic>();
    traffic.Traffic_car = &car;
    auto& mover = car.AddComponent<eng::PathFollower>();
    mover.points = path;
    mover.closed = d.value("closed", true);
    mover.speed = d.value("speed", 5.0f);
    return mover;
}

}  // namespace

void RegisterHaulProps() {
    // A loose trailer on the route. Driving into it hitches it: it is gone from the ground and
    // rides behind the truck from then on.
    RegisterCareerProp("trailer", [](PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
        go.setTag("Trailer");
        PropCollider(go, p.size, true);
        const glm::vec4 colour = ColourOr(p.data, "colour", {0.55f, 0.5f, 0.42f, 1});
        Part(ctx, "box", go, {0, 0.25f, 0}, {p.size.x, p.size.y - 0.5f, p.size.z}, colour,
             eng::MaterialLook::Metal);
        Part(ctx, "towbar", go, {0, -p.size.y * 0.3f, p.size.z * 0.5f + 0.4f}, {0.15f, 0.15f, 0.8f},
             {0.2f, 0.2f, 0.22f, 1}, eng::MaterialLook::Metal);
        for (float side : {-1.0f, 1.0f})
            Part(ctx, "wheel", go, {side * (p.size.x * 0.5f - 0.1f), -p.size.y * 0.5f + 0.35f, 0},
                 {0.3f, 0.7f, 0.7f}, {0.08f, 0.08f, 0.08f, 1});
        auto& setup = go.AddComponent<TrailerHitchSetup>();
        setup.size = {p.size.x, p.size.y - 0.5f, p.size.z};
        setup.colour = colour;
    });

    // AI cars going round a loop ("path": [[x, z], ...] in the level's frame), "cars" of them
    // spread evenly along it at "speed" m/s; each waits while the player or another car is in its
    // stop volume, "stopLength" m ahead of it.
    RegisterCareerProp("traffic", [](PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
        std::vector<glm::vec3> path;
        for (const nlohmann::json& pt : p.data.at("path"))
            path.push_back(
                ctx.root.transform().TransformPoint({pt.at(0).get<float>(), 0, pt.at(1).get<float>()}));
        if (path.size() < 2) {
            eng::Log::error("level " + std::to_string(ctx.level.index) +
                            ": a traffic path needs two points or more");
            return;
        }
        const int cars = std::max(1, p.data.value("cars", 1));
        const float first = p.data.value("start", 0.0f);
        for (int i = 0; i < cars; ++i) {
            eng::PathFollower& mover = TrafficCar(ctx, go, p, i, path);
            mover.distance = first + mover.length() * float(i) / float(cars);
        }
    });

    // Cargo on the truck's bed ("size", "mass", "friction", "bedOffset" along the truck).
    RegisterCareerProp("load", [](PropContext&, const CareerProp& p, eng::GameObject& go) {
        auto& setup = go.AddComponent<LoadSetup>();
        if (p.data.contains("size")) setup.size = p.size;
        setup.mass = p.data.value("mass", setup.mass);
        setup.friction = p.data.value("friction", setup.friction);
        setup.bedOffset = p.data.value("bedOffset", setup.bedOffset);
        setup.tailgate = p.data.value("tailgate", setup.tailgate);
        setup.colour = ColourOr(p.data, "colour", setup.colour);
    });

    // A windmill: a solid tower tagged "Enviroment" with blades turning on a hub about x.
    RegisterCareerProp("rotate", [](PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
        go.setTag("Enviroment");
        auto& tower = PropCollider(go, p.size, false);
        tower.center = {0, p.size.y * 0.5f, 0};
        Part(ctx, "tower", go, tower.center, p.size, {0.75f, 0.73f, 0.7f, 1});
        const float blade = p.data.value("blade", p.size.y * 0.45f);
        eng::GameObject& hub = ctx.Child("blades", &go, {p.size.x * 0.5f + 0.3f, p.size.y, 0});
        hub.AddComponent<rotate>();
        PropLook(hub, {0.4f, 0.5f, 0.5f}, {0.3f, 0.3f, 0.3f, 1}, eng::MaterialLook::Metal);
        for (int i = 0; i < 4; ++i) {
            eng::GameObject& arm = ctx.Child("blade", &hub, {0, 0, 0});
            arm.transform().setLocalRotation(eng::Transform::FromEuler({90.0f * float(i), 0, 0}));
            Part(ctx, "sail", arm, {0, blade * 0.5f, 0}, {0.1f, blade, 0.5f}, {0.92f, 0.9f, 0.85f, 1});
        }
    });

    // A post with a lamp pulsing between "min" and "max" at "rate" per second; solid unless
    // "solid" is false.
    RegisterCareerProp("beacon", [](PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
        const float height = p.size.y;
        if (p.data.value("solid", true)) {
            go.setTag("Enviroment");
            PropCollider(go, p.size, false).center = {0, height * 0.5f, 0};
        }
        Part(ctx, "post", go, {0, height * 0.5f, 0}, p.size, {0.25f, 0.25f, 0.27f, 1},
             eng::MaterialLook::Metal);
        eng::GameObject& lamp = ctx.Child("beaconLamp", &go, {0, height + 0.2f, 0});
        const glm::vec4 colour = ColourOr(p.data, "colour", {1, 0.55f, 0.1f, 1});
        auto& light = lamp.AddComponent<eng::Light>();
        light.type = eng::Light::Type::Point;
        light.color = colour;
        light.range = p.data.value("range", 10.0f);
        light.intensity = p.data.value("max", 1.5f);
        auto& pulse = lamp.AddComponent<Lighting>();
        pulse.flashingFlg = true;
        pulse.minLight = p.data.value("min", 0.3f);
        pulse.maxLight = p.data.value("max", 1.5f);
        pulse.lighting = p.data.value("rate", 2.0f);
        lamp.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Sphere(0.2f);
        auto& bulb = lamp.AddComponent<eng::MeshRenderer>();
        bulb.material = eng::Material::Make("beaconBulb", eng::MaterialLook::Unlit, colour);
        lamp.AddComponent<eng::LightGlow>().light = &light;
    });

    // A log across the trail: a square section turned 45 degrees about its length, so either side
    // is a short ramp. Solid ground tagged "OffRoad"; "size" is length, thickness, thickness.
    RegisterCareerProp("log", [](PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
        const float side = p.size.y / std::sqrt(2.0f);
        eng::GameObject& trunk = ctx.Child("trunk", &go, {0, 0, 0});
        trunk.transform().setLocalRotation(eng::Transform::FromEuler({45, 0, 0}));
        trunk.setTag("OffRoad");
        PropCollider(trunk, {p.size.x, side, side}, false, 1.0f);
        PropLook(trunk, {p.size.x, side, side}, {0.4f, 0.27f, 0.15f, 1}, eng::MaterialLook::Plain);
    });

    // A narrow deck on piers ("size" its width, thickness, length), tagged "Road", with a kerb
    // either side that a wheel can climb but a careless line slips off.
    RegisterCareerProp("bridge", [](PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
        go.setTag("Road");
        PropCollider(go, p.size, false, 1.0f);
        PropLook(go, p.size, {0.5f, 0.38f, 0.24f, 1}, eng::MaterialLook::Plain);
        for (float side : {-1.0f, 1.0f}) {
            Part(ctx, "kerb", go, {side * (p.size.x * 0.5f - 0.08f), p.size.y * 0.5f + 0.08f, 0},
                 {0.16f, 0.16f, p.size.z}, {0.35f, 0.25f, 0.15f, 1});
            for (float z : {-0.35f, 0.0f, 0.35f})
                Part(ctx, "pier", go, {side * (p.size.x * 0.5f - 0.2f), -1.0f, z * p.size.z},
                     {0.3f, 2.0f, 0.3f}, {0.3f, 0.22f, 0.14f, 1});
        }
    });

    // Water under a bridge: a flat blue look, nothing solid.
    RegisterCareerProp("water", [](PropContext&, const CareerProp& p, eng::GameObject& go) {
        PropLook(go, p.size, {0.15f, 0.3f, 0.5f, 1}, eng::MaterialLook::Glass);
    });

    // Dark: the whole level is played at night.
    RegisterCareerProp(
        "night", [](PropContext&, const CareerProp&, eng::GameObject& go) { go.AddComponent<NightLevel>(); });
}

}  // namespace content
