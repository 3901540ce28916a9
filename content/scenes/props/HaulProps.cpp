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
#include "engine/render/Renderer.h"
#include "engine/vehicle/PathFollower.h"
#include "game/levels/Lighting.h"
#include "game/levels/LoadSetup.h"
#include "game/levels/NightLevel.h"
#include "game/levels/Traffic.h"
#include "game/levels/TrailerHitchSetup.h"
#include "game/levels/WaterZone.h"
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

namespace {

// A loose trailer on the route. Driving into it hitches it: it is gone from the ground and
// rides behind the truck from then on.
void Trailer(PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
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
}

// AI cars going round a loop ("path": [[x, z], ...] in the level's frame), "cars" of them
// spread evenly along it at "speed" m/s; each waits while the player or another car is in its
// stop volume, "stopLength" m ahead of it.
void TrafficLoop(PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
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
}

// Cargo on the truck's bed ("size", "mass", "friction", "bedOffset" along the truck).
void Load(PropContext&, const CareerProp& p, eng::GameObject& go) {
    auto& setup = go.AddComponent<LoadSetup>();
    if (p.data.contains("size")) setup.size = p.size;
    setup.mass = p.data.value("mass", setup.mass);
    setup.friction = p.data.value("friction", setup.friction);
    setup.bedOffset = p.data.value("bedOffset", setup.bedOffset);
    setup.tailgate = p.data.value("tailgate", setup.tailgate);
    setup.colour = ColourOr(p.data, "colour", setup.colour);
}

// A windmill: a solid tower tagged "Enviroment" with blades turning on a hub about x.
void Windmill(PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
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
}

// A post with a lamp pulsing between "min" and "max" at "rate" per second; solid unless
// "solid" is false.
void Beacon(PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
    const float height = p.size.y;
    if (p.data.value("solid", true)) {
        go.setTag("Enviroment");
        PropCollider(go, p.size, false).center = {0, height * 0.5f, 0};
    }
    Part(ctx, "post", go, {0, height * 0.5f, 0}, p.size, {0.25f, 0.25f, 0.27f, 1}, eng::MaterialLook::Metal);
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
}

// A log across the trail: a square section turned 45 degrees about its length, so either side
// is a short ramp. Solid ground tagged "OffRoad"; "size" is length, thickness, thickness.
void FallenLog(PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
    const float side = p.size.y / std::sqrt(2.0f);
    eng::GameObject& trunk = ctx.Child("trunk", &go, {0, 0, 0});
    trunk.transform().setLocalRotation(eng::Transform::FromEuler({45, 0, 0}));
    trunk.setTag("OffRoad");
    PropCollider(trunk, {p.size.x, side, side}, false, 1.0f);
    PropLook(trunk, {p.size.x, side, side}, {0.4f, 0.27f, 0.15f, 1}, eng::MaterialLook::Plain);
}

// A narrow deck on piers ("size" its width, thickness, length), tagged "Road", with a kerb
// either side that a wheel can climb but a careless line slips off.
void Bridge(PropContext& ctx, const CareerProp& p, eng::GameObject& go) {
    go.setTag("Road");
    PropCollider(go, p.size, false, 1.0f);
    PropLook(go, p.size, {0.5f, 0.38f, 0.24f, 1}, eng::MaterialLook::Plain);
    for (float side : {-1.0f, 1.0f}) {
        Part(ctx, "kerb", go, {side * (p.size.x * 0.5f - 0.08f), p.size.y * 0.5f + 0.08f, 0},
             {0.16f, 0.16f, p.size.z}, {0.35f, 0.25f, 0.15f, 1});
        for (float z : {-0.35f, 0.0f, 0.35f})
            Part(ctx, "pier", go, {side * (p.size.x * 0.5f - 0.2f), -1.0f, z * p.size.z}, {0.3f, 2.0f, 0.3f},
                 {0.3f, 0.22f, 0.14f, 1});
    }
}

// Shallow water (under a bridge, a ford): a flat blue look, nothing solid; a truck whose tyres
// run in it splashes and slows (WaterZone, WheelsInWater).
void Water(PropContext&, const CareerProp& p, eng::GameObject& go) {
    // Rippling, with the sky in it at a glance and the depths below when looked down into.
    PropLook(go, p.size, {0.08f, 0.22f, 0.3f, 0.75f}, eng::MaterialLook::Water);
    auto& zone = go.AddComponent<WaterZone>();
    zone.size = {p.size.x, p.size.z};
    zone.depth = p.data.value("depth", zone.depth);
}

// Dark: the whole level is played at night.
void Night(PropContext&, const CareerProp&, eng::GameObject& go) {
    go.AddComponent<NightLevel>();
}

}  // namespace

void RegisterHaulProps() {
    RegisterCareerProp("trailer", Trailer);
    RegisterCareerProp("traffic", TrafficLoop);
    RegisterCareerProp("load", Load);
    RegisterCareerProp("rotate", Windmill);
    RegisterCareerProp("beacon", Beacon);
    RegisterCareerProp("log", FallenLog);
    RegisterCareerProp("bridge", Bridge);
    RegisterCareerProp("water", Water);
    RegisterCareerProp("night", Night);
}

}  // namespace content
