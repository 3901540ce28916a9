/*
 * Builds the visible body of a vehicle out of simple boxes, cylinders, ramps and tyres, and gives
 * it its lights, ground shadow and particle effects. A table turns the vehicle kind into a set of
 * dimensions, and the later steps place their parts from those numbers and a shared set of
 * materials, so a new size needs only a new table row. Everything hangs under one root whose
 * origin lies on the ground at the middle of the vehicle, with the front towards +z, left towards
 * -x and sizes in metres. The root should already be parented to its vehicle, because the effects
 * component goes on that parent. Two small builders at the end dress a shell and a smoke puff.
 */
#include "content/prefabs/VehicleLooks.h"

#include <algorithm>
#include <string>

#include "content/prefabs/Terrain.h"
#include "engine/core/Engine.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/Light.h"
#include "engine/render/LightGlow.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/WheelSpin.h"
#include "game/match/KDX_ProjectorRotation.h"
#include "game/match/VehicleEffects.h"

namespace content {

namespace {

using eng::Material;
using eng::MaterialLook;
using eng::Mesh;

constexpr float kPaintRelief = 0.003f;  // m
constexpr float kPaintFine = 4.0f;

// The body's underside is at `clearance` and its top at `clearance + height`; the cab stands on
// that top. Wheels take their height from `wheelRadius` alone, so clearance and radius can be
// tuned apart.
struct Shape {
    float length, width, height;     // body, m
    float cabinLength, cabinHeight;  // cab over the front
    float wheelRadius, wheelWidth;
    int axles;
    float clearance;  // body underside above the ground
    bool bed;         // an open cargo bed behind the cab
};

// The rows fill Shape by position, so reordering its fields would silently move numbers to the
// wrong place. The pickup reads as a body 5 m long, 2 m wide and 0.7 m high, a cab 1.9 m long and
// 0.9 m high, wheels of 0.45 m radius and 0.35 m width, two axles, 0.45 m of clearance and a bed.
Shape ShapeOf(VehicleKind kind) {
    switch (kind) {
        case VehicleKind::PickupTruck:
            return {5.0f, 2.0f, 0.7f, 1.9f, 0.9f, 0.45f, 0.35f, 2, 0.45f, true};
        case VehicleKind::OffroadJeep:
            return {4.0f, 1.9f, 0.8f, 2.2f, 0.85f, 0.5f, 0.4f, 2, 0.55f, false};
        case VehicleKind::CargoTruck:
            return {7.0f, 2.4f, 0.9f, 2.0f, 1.3f, 0.55f, 0.45f, 3, 0.6f, true};
        case VehicleKind::MonsterTruck:
            return {4.6f, 2.3f, 0.8f, 2.0f, 0.9f, 0.95f, 0.8f, 2, 1.3f, true};
        case VehicleKind::HeavyHauler:
            return {8.5f, 2.6f, 1.0f, 2.4f, 1.5f, 0.6f, 0.5f, 3, 0.65f, true};
        case VehicleKind::ArmyTank:
            // The cab sizes are zero because the tank is built by BuildTankHull, which never reads
            // them.
            return {6.5f, 3.2f, 1.0f, 0.0f, 0.0f, 0.45f, 0.6f, 4, 0.35f, false};
        case VehicleKind::TrafficCar:
            return {4.3f, 1.8f, 0.6f, 2.2f, 0.6f, 0.34f, 0.25f, 2, 0.3f, false};
    }
    // A kind with no case gets zeros throughout; with zero axles the loops that place wheels and
    // arches do not run.
    return {};
}

// Creates one mesh object under `parent`. Position and angles (degrees) are in the parent's frame,
// so a part hung on the cab or turret is placed from that part's centre and moves with it. The
// returned object lets callers add children or components.
eng::GameObject& Part(eng::GameObject& parent, const std::string& name, const eng::MeshRef& mesh,
                      const eng::MaterialRef& material, glm::vec3 position, glm::vec3 euler = {0, 0, 0}) {
    eng::GameObject& go = parent.scene().CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    go.transform().setLocalPosition(position);
    go.transform().setLocalEulerAngles(euler);
    go.AddComponent<eng::MeshFilter>().mesh = mesh;
    go.AddComponent<eng::MeshRenderer>().material = material;
    return go;
}

// The lens and the light share one object, so turning it to aim the light turns the lens too.
// `pos` is the centre of the lens, whose depth of 0.08 m lets it sit partly sunk in the body.
void Lamp(eng::GameObject& root, const std::string& name, glm::vec3 pos, bool front) {
    auto lens = Material::Make(name, MaterialLook::Unlit,
                               front ? glm::vec4(0.95f, 0.95f, 0.85f, 1) : glm::vec4(0.5f, 0.05f, 0.05f, 1));
    eng::GameObject& go = Part(root, name, Mesh::Box({0.35f, 0.2f, 0.08f}), lens, pos);
    auto& light = go.AddComponent<eng::Light>();
    light.color = front ? glm::vec4(1.0f, 0.95f, 0.8f, 1) : glm::vec4(1.0f, 0.1f, 0.05f, 1);
    // Headlights are spots with a 30 m range, tipped 8 degrees from straight ahead, and they alone
    // get a flare. Tail lights are weak point lights that only tint what is within 3 m.
    if (front) {
        light.type = eng::Light::Type::Spot;
        light.range = 30;
        light.spotAngle = 60;
        light.intensity = 1.2f;
        light.flare = std::make_shared<eng::Flare>();
        go.transform().setLocalEulerAngles({8, 0, 0});
    } else {
        light.type = eng::Light::Type::Point;
        light.range = 3;
        light.intensity = 0.4f;
        // A point light shines all round, so this half turn does not aim it; it makes the object
        // itself face backwards.
        go.transform().setLocalEulerAngles({0, 180, 0});
    }
    go.AddComponent<eng::LightGlow>().light = &light;
}

// Creates an object with no mesh, only a particle system. Anything the caller leaves unset keeps
// the particle system's own default.
eng::ParticleSystem& Emitter(eng::GameObject& parent, const std::string& name, glm::vec3 at) {
    eng::GameObject& go = parent.scene().CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    go.transform().setLocalPosition(at);
    return go.AddComponent<eng::ParticleSystem>();
}

// The vehicle's dust, exhaust and sparks, driven by VehicleEffects on the vehicle itself (the
// look's parent, whose wheels and collisions they answer).
void AddEffects(eng::GameObject& look, const Shape& s, float halfL) {
    // A look without a parent carries the effects itself. With a parent, the component lives on
    // the vehicle while the emitters it points to are children of the look, so code that swaps the
    // look must deal with both.
    eng::Transform* parent = look.transform().parent();
    eng::GameObject& vehicle = parent ? parent->gameObject() : look;
    // The biome comes from the stored mode and level choice and is read once here; a later change
    // of that choice does not recolour a vehicle already built.
    const Biome biome = ChosenBiome();
    const bool dry = biome == Biome::Desert || biome == Biome::Canyon;
    const BiomeStyle& style = StyleOf(biome);
    auto& effects = vehicle.AddComponent<VehicleEffects>();
    effects.dryGround = dry;

    eng::ParticleSystem& dust = Emitter(look, "dust", {0, 0, 0});
    // The cap and the lifetime together limit the steady rate: 160 particles living 1.6 s allow
    // about 100 new ones a second. Raising the lifetime alone therefore thins the cloud once the
    // cap is reached.
    dust.maxParticles = 160;
    dust.lifetime = 1.6f;
    dust.startSize = 0.5f;
    dust.endSize = 2.6f;
    dust.speed = 1.5f;
    dust.spread = 0.9f;
    dust.gravity = {0, -1.5f, 0};
    dust.drag = 1.8f;
    // Dust takes its hue from the biome's rock colour, lightened on dry ground and darkened
    // elsewhere: desert red 0.72 becomes 0.79, forest red 0.45 becomes 0.34.
    const glm::vec3 ground = glm::vec3(style.rockColour) * (dry ? 1.1f : 0.75f);
    dust.startColor = glm::vec4(ground, dry ? 0.55f : 0.7f);
    // The end colour is a little lighter and has zero alpha, so puffs fade out instead of
    // vanishing at the end of their life.
    dust.endColor = glm::vec4(ground * 1.1f, 0);
    effects.dust = &dust;

    // Exhaust out of the tail pipe on the left, back, up and out to that side (where the chase
    // view shows it beside the pedals), swelling into a grey plume that rises clear of the
    // tailgate and thins out: a truck pulling hard leaves a trail of it.
    eng::ParticleSystem& smoke =
        Emitter(look, "exhaust", {-s.width * 0.3f, s.clearance + 0.1f, -halfL - 0.15f});
    // On the pickup the smoke starts at x -0.6, y 0.55, z -2.65, which is 0.15 m behind the body.
    smoke.maxParticles = 60;
    smoke.lifetime = 2.2f;
    smoke.startSize = 0.25f;
    smoke.endSize = 2.2f;
    smoke.speed = 2.5f;
    smoke.direction = {-0.35f, 0.5f, -1};
    smoke.spread = 0.35f;
    smoke.gravity = {0, 1.2f, 0};  // warm smoke rises
    smoke.drag = 1.5f;
    smoke.startColor = {0.34f, 0.34f, 0.35f, 0.7f};
    smoke.endColor = {0.7f, 0.7f, 0.72f, 0};
    effects.exhaust = &smoke;

    // Sparks: thin white-hot streaks that cool to orange as they fall, shining by their own light.
    eng::ParticleSystem& sparks = Emitter(look, "sparks", {0, s.clearance + s.height * 0.5f, 0});
    sparks.maxParticles = 48;
    // Leaving drag aside, gravity pulls a spark down about 1.8 m in 0.6 s (half of 9.81 times
    // 0.36), enough to reach the ground from most bodies.
    sparks.lifetime = 0.6f;
    sparks.startSize = 0.1f;
    sparks.endSize = 0.04f;
    sparks.speed = 11;
    sparks.spread = 0.8f;
    sparks.gravity = {0, -9.81f, 0};
    sparks.drag = 0.5f;
    // Channels above 1 make the spark brighter than plain white. Blue drops from 1.2 to 0.1 while
    // red only drops from 3 to 2, which is what turns the streak orange.
    sparks.startColor = {3.0f, 2.4f, 1.2f, 1};
    sparks.endColor = {2.0f, 0.6f, 0.1f, 0.2f};
    sparks.glows = true;
    sparks.streak = 0.045f;
    effects.sparks = &sparks;

    // Spray from the wheels in water: thrown up and out, falling back within a second.
    eng::ParticleSystem& splash = Emitter(look, "splash", {0, 0, 0});
    splash.maxParticles = 260;
    // A drop thrown straight up at 2.2 m/s is back at its starting height after about 0.45 s
    // without drag, so 0.6 s covers the whole arc.
    splash.lifetime = 0.6f;
    splash.startSize = 0.16f;
    splash.endSize = 0.75f;
    splash.speed = 2.2f;
    splash.spread = 0.7f;
    splash.gravity = {0, -9.81f, 0};
    splash.drag = 0.4f;
    splash.startColor = {0.92f, 0.97f, 1.0f, 0.9f};
    splash.endColor = {0.75f, 0.86f, 0.95f, 0};
    effects.splash = &splash;
}

// The materials every vehicle look is painted with.
struct LookPaints {
    eng::MaterialRef body, dark, glass, rubber, hub, grille;
};

// Each call makes new materials, so vehicles with different paint do not affect one another.
// Within one vehicle the parts share them: changing the body material later recolours every
// painted part at once.
LookPaints MakePaints(glm::vec4 paint) {
    LookPaints m;
    auto body = Material::Make("Paint", MaterialLook::Metal, paint);
    // A faint orange peel under the clear coat, so the sun's highlight on the body is not a
    // painted-on disc; the finer scale only shows close up (the showroom).
    body->bumpDepth = kPaintRelief;
    body->fineDetail = kPaintFine;
    m.body = body;
    m.dark = Material::Make("Chassis", MaterialLook::Plain, {0.12f, 0.12f, 0.13f, 1});
    m.glass = Material::Make("Glass", MaterialLook::Glass, {0.35f, 0.5f, 0.6f, 0.45f});
    auto rubber = Material::Make("Tyre", MaterialLook::Plain, {0.11f, 0.11f, 0.11f, 1});
    rubber->smoothness = 0.1f;
    rubber->texture = eng::Texture::Procedural(eng::ProceduralTexture::Tread);
    rubber->meshUv = true;
    m.rubber = rubber;
    m.hub = Material::Make("Hub", MaterialLook::Metal, {0.7f, 0.7f, 0.72f, 1});
    auto grille = Material::Make("Grille", MaterialLook::Metal, {0.2f, 0.2f, 0.22f, 1});
    grille->texture = eng::Texture::Procedural(eng::ProceduralTexture::Metal);
    m.grille = grille;
    return m;
}

void BuildTankHull(eng::GameObject& root, const Shape& s, const LookPaints& m, float bodyY, float halfL) {
    const auto& body = m.body;
    const auto& dark = m.dark;
    const auto& hub = m.hub;
    // The hull is narrowed to 0.8 of the width to leave room for the tracks: its sides are at 1.28
    // m, and each track runs from 1.0 to 1.6 m, overlapping the hull so no gap shows.
    Part(root, "Hull", Mesh::BeveledBox({s.width * 0.8f, s.height, s.length}, 0.2f), body, {0, bodyY, 0});
    Part(root, "Glacis", Mesh::Ramp(s.width * 0.8f, s.height * 0.6f, 1.2f), body,
         {0, bodyY + s.height * 0.5f, halfL - 0.6f}, {0, 180, 0});
    // The 0.35 is half the turret's height, which sets its base on the hull's top. The barrel,
    // mantlet and hatch are its children, so turning the turret carries them along.
    eng::GameObject& turret = Part(root, "Turret", Mesh::Cylinder(1.1f, 0.7f, 20), body,
                                   {0, bodyY + s.height * 0.5f + 0.35f, -0.3f});
    // A cylinder stands along y, so 90 degrees about x lays the barrel along z. It runs from 0.8
    // to 4.4 m ahead of the turret's centre, its rear end hidden inside the 1.1 m radius.
    Part(turret, "Barrel", Mesh::Cylinder(0.12f, 3.6f, 12), dark, {0, 0.05f, 2.6f}, {90, 0, 0});
    Part(turret, "Mantlet", Mesh::BeveledBox({0.7f, 0.5f, 0.4f}, 0.1f), body, {0, 0.05f, 1.05f});
    Part(turret, "Hatch", Mesh::Cylinder(0.35f, 0.12f, 14), dark, {0.35f, 0.4f, -0.2f});
    for (float side : {-1.0f, 1.0f}) {
        auto tread = Material::Make("Track", MaterialLook::Plain, {0.16f, 0.16f, 0.15f, 1});
        tread->texture = eng::Texture::Procedural(eng::ProceduralTexture::Tread);
        tread->patternScale = 0.6f;
        // Half the track's 0.9 m height is 0.45, so it rests on the ground.
        eng::GameObject& track =
            Part(root, side < 0 ? "Track_L" : "Track_R", Mesh::BeveledBox({0.6f, 0.9f, s.length}, 0.28f),
                 tread, {side * (s.width * 0.5f - 0.3f), 0.45f, 0});
        // k / 4 - 0.5 runs from -0.5 to 0.5, spreading the five wheels evenly: at 6.5 m long they
        // stand at -2.65, -1.325, 0, 1.325 and 2.65. They are 0.64 m wide against the track's 0.6,
        // so their faces show on both sides.
        for (int k = 0; k < 5; ++k)  // road wheels inside the track
            Part(track, "RoadWheel", Mesh::Cylinder(0.32f, 0.64f, 14), hub,
                 {0, -0.05f, (float(k) / 4 - 0.5f) * (s.length - 1.2f)}, {0, 0, 90});
    }
}

void BuildTruckBody(eng::GameObject& root, VehicleKind kind, const Shape& s, const LookPaints& m, float bodyY,
                    float halfL) {
    const auto& body = m.body;
    const auto& dark = m.dark;
    const auto& glass = m.glass;
    const auto& hub = m.hub;
    const auto& grille = m.grille;
    const float bevel = std::min(s.height, s.width) * 0.16f;
    Part(root, "Body", Mesh::BeveledBox({s.width, s.height, s.length}, bevel), body, {0, bodyY, 0});
    Part(root, "Chassis", Mesh::Box({s.width * 0.7f, 0.25f, s.length * 0.95f}), dark, {0, s.clearance, 0});
    // The cab's front stays 0.2 m behind the nose. On the pickup its centre is 2.5 - 0.95 - 0.2 =
    // 1.35. The car and the jeep instead take a fixed place near the middle, which leaves a bonnet
    // in front.
    float cabZ = halfL - s.cabinLength * 0.5f - 0.2f;
    if (kind == VehicleKind::TrafficCar || kind == VehicleKind::OffroadJeep)
        cabZ = (kind == VehicleKind::TrafficCar) ? -0.1f : -0.2f;
    float cabY = s.clearance + s.height + s.cabinHeight * 0.5f;
    eng::GameObject& cab =
        Part(root, "Cabin", Mesh::BeveledBox({s.width * 0.92f, s.cabinHeight, s.cabinLength}, bevel * 1.3f),
             body, {0, cabY, cabZ});
    // Windows: a windscreen and two side windows, slightly proud of the cabin.
    Part(cab, "Windscreen", Mesh::Box({s.width * 0.82f, s.cabinHeight * 0.65f, 0.05f}), glass,
         {0, s.cabinHeight * 0.1f, s.cabinLength * 0.5f + 0.02f});
    Part(cab, "RearWindow", Mesh::Box({s.width * 0.7f, s.cabinHeight * 0.5f, 0.05f}), glass,
         {0, s.cabinHeight * 0.15f, -s.cabinLength * 0.5f - 0.02f});
    // 0.46 is half of the cabin's 0.92 width factor; change one and the other must follow, or the
    // windows and mirrors sink in or float.
    for (float side : {-1.0f, 1.0f})
        Part(cab, side < 0 ? "Window_L" : "Window_R",
             Mesh::Box({0.05f, s.cabinHeight * 0.55f, s.cabinLength * 0.7f}), glass,
             {side * (s.width * 0.46f + 0.02f), s.cabinHeight * 0.12f, 0});
    if (s.bed) {
        // The 0.5 and 0.1 keep the bed's front end 0.2 m behind the cab at any length. On the
        // pickup the sides are 2.6 m long and run from -2.4 to 0.2, with the cab starting at 0.4.
        float bedLen = s.length - s.cabinLength - 0.5f;
        float bedZ = -halfL + bedLen * 0.5f + 0.1f;
        for (float side : {-1.0f, 1.0f})
            Part(root, side < 0 ? "BedSide_L" : "BedSide_R", Mesh::Box({0.08f, 0.45f, bedLen}), body,
                 {side * (s.width * 0.5f - 0.04f), s.clearance + s.height + 0.22f, bedZ});
        Part(root, "Tailgate", Mesh::Box({s.width, 0.45f, 0.08f}), body,
             {0, s.clearance + s.height + 0.22f, -halfL + 0.14f});
    }
    Part(root, "Bumper", Mesh::BeveledBox({s.width * 1.02f, 0.25f, 0.22f}, 0.06f), dark,
         {0, s.clearance + 0.1f, halfL + 0.05f});
    Part(root, "RearBumper", Mesh::BeveledBox({s.width * 1.0f, 0.22f, 0.18f}, 0.05f), dark,
         {0, s.clearance + 0.1f, -halfL - 0.04f});
    Part(root, "Grille", Mesh::Box({s.width * 0.45f, s.height * 0.45f, 0.04f}), grille,
         {0, s.clearance + s.height * 0.55f, halfL + 0.01f});
    // Mirrors on the cab's front corners.
    for (float side : {-1.0f, 1.0f})
        Part(cab, side < 0 ? "Mirror_L" : "Mirror_R", Mesh::BeveledBox({0.08f, 0.2f, 0.14f}, 0.02f), dark,
             {side * (s.width * 0.46f + 0.08f), s.cabinHeight * 0.05f, s.cabinLength * 0.45f});
    // Wheel arches over every axle.
    float archSpan = s.length * (s.axles > 2 ? 0.72f : 0.62f);
    // The arches use the same span factors and spacing as BuildWheels; the two must change
    // together or the arches no longer sit over their wheels.
    for (int a = 0; a < s.axles; ++a) {
        float z = archSpan * 0.5f - archSpan * float(a) / float(std::max(1, s.axles - 1));
        for (float side : {-1.0f, 1.0f})
            Part(root, "Arch", Mesh::BeveledBox({s.wheelWidth * 1.15f, 0.12f, s.wheelRadius * 2.3f}, 0.04f),
                 dark, {side * (s.width * 0.5f + s.wheelWidth * 0.15f), s.wheelRadius * 2.05f + 0.02f, z});
    }
    // The stacks stand in the 0.2 m gap between cab and bed, and reach 0.4 of the cab's height
    // above its roof: 0.52 m on the cargo truck.
    if (kind == VehicleKind::CargoTruck || kind == VehicleKind::HeavyHauler)
        for (float side : {-1.0f, 1.0f})  // exhaust stacks behind the cab
            Part(root, "Stack", Mesh::Cylinder(0.07f, s.cabinHeight * 1.2f, 10), hub,
                 {side * s.width * 0.42f, cabY + s.cabinHeight * 0.3f, cabZ - s.cabinLength * 0.5f - 0.1f});
    if (kind == VehicleKind::OffroadJeep || kind == VehicleKind::MonsterTruck)
        Part(root, "RollBar", Mesh::Box({s.width * 0.9f, 0.1f, 0.1f}), dark,
             {0, cabY + s.cabinHeight * 0.5f + 0.05f, cabZ - 0.2f});
}

// Wheels: axles spread over the length, the first one steers.
void BuildWheels(eng::GameObject& root, VehicleKind kind, const Shape& s, const LookPaints& m) {
    const auto& rubber = m.rubber;
    const auto& hub = m.hub;
    const auto& dark = m.dark;
    float axleSpan = s.length * (s.axles > 2 ? 0.72f : 0.62f);
    // Axles are spaced evenly from front to rear, centred on the body. The cargo truck's span is 7
    // x 0.72 = 5.04, giving 2.52, 0 and -2.52. The max keeps a single axle from dividing by zero.
    for (int a = 0; a < s.axles; ++a) {
        float z = axleSpan * 0.5f - axleSpan * float(a) / float(std::max(1, s.axles - 1));
        for (float side : {-1.0f, 1.0f}) {
            std::string name = "Wheel_" + std::to_string(a) + (side < 0 ? "L" : "R");
            // Raising the centre by the radius puts the tyre's lowest point at y 0. The 90 degree
            // roll lays the axle along x, so in the frame of the wheel's children y is the axle.
            eng::GameObject& wheel =
                Part(root, name, Mesh::Tyre(s.wheelRadius, s.wheelWidth, 28), rubber,
                     {side * (s.width * 0.5f + s.wheelWidth * 0.2f), s.wheelRadius, z}, {0, 0, 90});
            // The rim fills the tyre's sidewall; five spokes show it turn.
            Part(wheel, "Hub", Mesh::Cylinder(s.wheelRadius * 0.62f, s.wheelWidth * 0.92f, 16), hub,
                 {0, 0, 0});
            // Each bar crosses the whole rim, so five bars 36 degrees apart cover the full circle
            // with ten ends. They are slightly wider than the hub (0.96 against 0.92 of the tyre's
            // width) and so stand out on both faces.
            for (int k = 0; k < 5; ++k)
                Part(wheel, "Spoke",
                     Mesh::Box({s.wheelRadius * 1.1f, s.wheelWidth * 0.96f, s.wheelRadius * 0.12f}), dark,
                     {0, 0, 0}, {0, float(k) * 36, 0});
            auto& spin = wheel.AddComponent<eng::WheelSpin>();
            spin.radius = s.wheelRadius;
            // Nothing on the tank steers. The wheelbase is the distance from first to last axle,
            // middle ones ignored.
            spin.steers = a == 0 && kind != VehicleKind::ArmyTank;
            spin.wheelbase = axleSpan;
        }
    }
}

void AddLampsAndShadow(eng::GameObject& root, const Shape& s, float halfL) {
    // A soft patch on the ground under the vehicle where the quality level has no shadow map. The
    // projector above it points straight down and turns only with the heading, so the patch lies
    // flat on the ground when the vehicle pitches or rolls; the patch lies across the projector's
    // beam (its own x-z plane is the projector's x-y).
    eng::GameObject& projector = root.scene().CreateGameObject("Projector");
    projector.transform().SetParent(&root.transform(), false);
    projector.transform().setLocalEulerAngles({KDX_ProjectorRotation::kDown, 0, 0});
    projector.AddComponent<KDX_ProjectorRotation>();
    eng::GameObject& patch = root.scene().CreateGameObject("BlobShadow");
    patch.transform().SetParent(&projector.transform(), false);
    // This cancels the projector's own turn, leaving the patch level when the projector points
    // down.
    patch.transform().setLocalEulerAngles({-KDX_ProjectorRotation::kDown, 0, 0});
    auto& blob = patch.AddComponent<eng::ContactShadow>();
    // The patch reaches past the body on all sides: 2.5 by 5.6 m for the pickup.
    blob.size = {s.width + 0.5f, s.length + 0.6f};

    float lampY = s.clearance + s.height * 0.6f;
    float lampX = s.width * 0.35f;
    Lamp(root, "Headlight_L", {-lampX, lampY, halfL + 0.02f}, true);
    Lamp(root, "Headlight_R", {lampX, lampY, halfL + 0.02f}, true);
    Lamp(root, "Taillight_L", {-lampX, lampY, -halfL - 0.02f}, false);
    Lamp(root, "Taillight_R", {lampX, lampY, -halfL - 0.02f}, false);
}

}  // namespace

// Only adds objects and removes none, so calling it twice on one root stacks a second vehicle on
// the first.
void BuildVehicleLook(eng::GameObject& root, VehicleKind kind, glm::vec4 paint) {
    const Shape s = ShapeOf(kind);
    const LookPaints m = MakePaints(paint);
    const float bodyY = s.clearance + s.height * 0.5f;
    const float halfL = s.length * 0.5f;
    if (kind == VehicleKind::ArmyTank)
        BuildTankHull(root, s, m, bodyY, halfL);
    else
        BuildTruckBody(root, kind, s, m, bodyY, halfL);
    BuildWheels(root, kind, s, m);
    AddEffects(root, s, halfL);
    AddLampsAndShadow(root, s, halfL);
}

void BuildShellLook(eng::GameObject& shell) {
    auto brass = Material::Make("Shell", MaterialLook::Metal, {0.72f, 0.6f, 0.3f, 1});
    Part(shell, "Look", Mesh::Box({0.18f, 0.18f, 0.6f}), brass, {0, 0, 0});
}

// Raising the cube by half its size stands it on the puff's origin: a size of 1 fills heights 0 to
// 1.
void BuildSmokeLook(eng::GameObject& puff, float size) {
    auto smoke = Material::Make("Smoke", MaterialLook::Unlit, {0.55f, 0.55f, 0.52f, 0.55f});
    Part(puff, "Look", Mesh::Box(glm::vec3(size)), smoke, {0, size * 0.5f, 0});
}

}  // namespace content
