// The highway's templates. Traffic cars are boxes with a body collider (the driver builds the
// look-ahead box from it), wheel pivots the driver spins, and lamps whose lenses glow with their
// lights. Road kinds are asphalt slabs on the road layer with lane markings, guard rails, verges
// and something by the road every few metres, so that speed shows.
#include "content/prefabs/HighwayPrefabs.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/LightGlow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/match/KDX_LightsSiren.h"
#include "game/match/KDX_TrafficCarController.h"
#include "game/match/SirenWail.h"

namespace content {

namespace {

using eng::Material;
using eng::MaterialLook;
using eng::Mesh;

// The position is in the parent's own frame, so whatever a caller places moves and turns with that
// parent. Parts hung on a cabin or a house are therefore measured from its centre, not from the
// road.
eng::GameObject& Child(eng::GameObject& parent, const std::string& name, glm::vec3 position) {
    eng::GameObject& go = parent.scene().CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    go.transform().setLocalPosition(position);
    return go;
}

// Adds a look and nothing solid: a part the truck should hit needs a collider of its own, as
// StaticBox gives the road pieces. The mesh is built at full size in metres and centred on the
// position, so a box of height h that stands on the ground goes at h / 2.
eng::GameObject& Part(eng::GameObject& parent, const std::string& name, const eng::MeshRef& mesh,
                      const eng::MaterialRef& material, glm::vec3 position, glm::vec3 euler = {0, 0, 0}) {
    eng::GameObject& go = Child(parent, name, position);
    go.transform().setLocalEulerAngles(euler);
    go.AddComponent<eng::MeshFilter>().mesh = mesh;
    go.AddComponent<eng::MeshRenderer>().material = material;
    return go;
}

// ---- traffic

enum class Body { Car, Van, Bus, Lorry, Police };

// One row drives everything about a car: the size scales the body, wheel positions, lamps and
// collider alike, and the body kind picks the shape, the axle count and the engine's pitch. The
// count is not used while building; it goes out beside the prefab in HighwayTrafficTemplates.
struct TrafficSpec {
    const char* name;
    Body body;
    glm::vec3 size;  // m: width, height, length
    float mass;      // kg
    float topSpeed;  // m/s, the base a run's top speed is drawn from
    glm::vec4 paint;
    int count;
    float wheelRadius;
};

// Highway speeds: on a clear road a car keeps 0.8 of a top speed drawn from once to 1.5 times its
// base, so the cars run at 60 to 105 km/h, the bus and the lorry at 45 to 70 and the police car up
// to 110: slower than the player's cruise, fast enough that passing one is a near miss and not a
// slalom round parked cars.
const TrafficSpec kTraffic[] = {
    {"TrafficCarRed", Body::Car, {1.8f, 1.4f, 4.4f}, 1200, 24, {0.72f, 0.1f, 0.08f, 1}, 2, 0.33f},
    {"TrafficCarSilver", Body::Car, {1.8f, 1.4f, 4.4f}, 1200, 21, {0.72f, 0.74f, 0.78f, 1}, 2, 0.33f},
    {"TrafficVan", Body::Van, {2.0f, 2.2f, 5.2f}, 1900, 19, {0.92f, 0.92f, 0.9f, 1}, 1, 0.36f},
    {"TrafficBus", Body::Bus, {2.5f, 3.1f, 12.0f}, 11000, 16, {0.95f, 0.7f, 0.1f, 1}, 1, 0.5f},
    {"TrafficLorry", Body::Lorry, {2.5f, 3.6f, 10.0f}, 14000, 15, {0.2f, 0.35f, 0.6f, 1}, 1, 0.52f},
    {"TrafficPolice", Body::Police, {1.85f, 1.45f, 4.7f}, 1400, 26, {0.1f, 0.12f, 0.16f, 1}, 1, 0.34f},
};

// Body, bumper and lamp heights are all measured from this, so raising it lifts them together. The
// wheels and the collider do not follow it.
constexpr float kClearance = 0.25f;  // m, body underside above the road
constexpr float kBodyLift = 0.05f;   // m, the collider clears the road so the two never touch

// The light starts at intensity 0, so a new lamp is dark until something raises it. Spots (the
// headlights) reach 25 m and carry a flare; point lamps reach 3 m and have none. Each call makes
// its own lens material, so no two lamps share one.
eng::Ref<eng::Light> Lamp(eng::GameObject& root, const std::string& name, glm::vec3 at, glm::vec4 colour,
                          glm::vec3 lensSize, eng::Light::Type type) {
    // The unlit lens shows 40% of the lamp's colour; the last factor is 1 so that the alpha is
    // left as it was.
    auto lens = Material::Make(name, MaterialLook::Unlit, colour * glm::vec4(0.4f, 0.4f, 0.4f, 1));
    eng::GameObject& go = Part(root, name, Mesh::Box(lensSize), lens, at);
    auto& light = go.AddComponent<eng::Light>();
    light.type = type;
    light.color = colour;
    light.intensity = 0;
    light.range = type == eng::Light::Type::Spot ? 25.0f : 3.0f;
    light.spotAngle = 60;
    if (type == eng::Light::Type::Spot) light.flare = std::make_shared<eng::Flare>();
    go.AddComponent<eng::LightGlow>().light = &light;
    return &light;
}

// The root stands on the road at y = 0, in the middle of the car's width and length, with the
// front towards +z. Wheels, lamps and the collider are laid out from the same origin, so the body
// must keep to it.
void BuildTrafficBody(eng::GameObject& root, const TrafficSpec& s) {
    auto paint = Material::Make("Paint", MaterialLook::Metal, s.paint);
    auto glass = Material::Make("Glass", MaterialLook::Glass, {0.2f, 0.28f, 0.34f, 0.8f});
    auto dark = Material::Make("Trim", MaterialLook::Plain, {0.1f, 0.1f, 0.11f, 1});
    const float w = s.size.x, h = s.size.y, l = s.size.z;
    switch (s.body) {
        case Body::Car:
        case Body::Police: {
            const float lower = h * 0.5f;
            Part(root, "Body", Mesh::Box({w, lower, l}), paint, {0, kClearance + lower * 0.5f, 0});
            // The clearance and the 0.25 cancel at their present values, which makes the cabin as
            // tall as the lower body: 0.7 m each for a 1.4 m car. Changing kClearance alone
            // changes the cabin's height too.
            const float cabH = h - lower - kClearance + 0.25f;
            eng::GameObject& cab = Part(root, "Cabin", Mesh::Box({w * 0.86f, cabH, l * 0.5f}), paint,
                                        {0, kClearance + lower + cabH * 0.5f, -l * 0.05f});
            // Glass is placed from the cabin's centre: the cabin is l / 2 long, so its front face
            // is at l * 0.25. The extra 0.02 leaves the 0.05 thick pane 5 mm inside the face and
            // 45 mm outside, so that the two surfaces never coincide and flicker.
            Part(cab, "Windscreen", Mesh::Box({w * 0.8f, cabH * 0.7f, 0.05f}), glass,
                 {0, 0.02f, l * 0.25f + 0.02f});
            Part(cab, "RearWindow", Mesh::Box({w * 0.78f, cabH * 0.6f, 0.05f}), glass,
                 {0, 0.02f, -l * 0.25f - 0.02f});
            for (float side : {-1.0f, 1.0f})
                Part(cab, side < 0 ? "Window_L" : "Window_R", Mesh::Box({0.05f, cabH * 0.6f, l * 0.42f}),
                     glass, {side * (w * 0.43f + 0.02f), 0.02f, 0});
            break;
        }
        case Body::Van: {
            Part(root, "Body", Mesh::Box({w, h - kClearance, l}), paint,
                 {0, kClearance + (h - kClearance) * 0.5f, 0});
            Part(root, "Windscreen", Mesh::Box({w * 0.86f, h * 0.3f, 0.05f}), glass,
                 {0, h * 0.7f, l * 0.5f + 0.02f});
            for (float side : {-1.0f, 1.0f})
                Part(root, side < 0 ? "Window_L" : "Window_R", Mesh::Box({0.05f, h * 0.25f, l * 0.25f}),
                     glass, {side * (w * 0.5f + 0.02f), h * 0.72f, l * 0.3f});
            break;
        }
        case Body::Bus: {
            Part(root, "Body", Mesh::Box({w, h - kClearance, l}), paint,
                 {0, kClearance + (h - kClearance) * 0.5f, 0});
            for (float side : {-1.0f, 1.0f})
                Part(root, side < 0 ? "Windows_L" : "Windows_R", Mesh::Box({0.05f, h * 0.28f, l * 0.86f}),
                     glass, {side * (w * 0.5f + 0.02f), h * 0.68f, 0});
            Part(root, "Windscreen", Mesh::Box({w * 0.9f, h * 0.38f, 0.05f}), glass,
                 {0, h * 0.62f, l * 0.5f + 0.02f});
            Part(root, "Roof", Mesh::Box({w * 0.6f, 0.2f, l * 0.3f}), dark, {0, h + 0.1f, -l * 0.2f});
            break;
        }
        case Body::Lorry: {
            // The cab takes the front 2.2 m and the container the rest, less a 0.3 m gap. For the
            // 10 m lorry the cab spans z = 2.8 to 5, and the container is 7.5 m long, from -5 to
            // 2.5.
            const float cabL = 2.2f;
            eng::GameObject& cab = Part(root, "Cab", Mesh::Box({w, h * 0.78f, cabL}), paint,
                                        {0, kClearance + h * 0.39f, l * 0.5f - cabL * 0.5f});
            Part(cab, "Windscreen", Mesh::Box({w * 0.86f, h * 0.25f, 0.05f}), glass,
                 {0, h * 0.18f, cabL * 0.5f + 0.02f});
            auto box = Material::Make("Container", MaterialLook::Plain, {0.86f, 0.84f, 0.8f, 1});
            const float boxL = l - cabL - 0.3f;
            Part(root, "Container", Mesh::Box({w, h - kClearance, boxL}), box,
                 {0, kClearance + (h - kClearance) * 0.5f, -l * 0.5f + boxL * 0.5f});
            break;
        }
    }
    // Shared by every body kind, at the front only. It is 2% wider than the body and stands 0.12 m
    // out from its front face.
    Part(root, "Bumper", Mesh::Box({w * 1.02f, 0.22f, 0.16f}), dark,
         {0, kClearance + 0.1f, l * 0.5f + 0.04f});
}

// Wheels: the driver turns the pivots about x; the tyre under each pivot lies on its side.
void BuildTrafficWheels(eng::GameObject& root, const TrafficSpec& s, KDX_TrafficCarController& car) {
    auto rubber = Material::Make("Tyre", MaterialLook::Plain, {0.05f, 0.05f, 0.05f, 1});
    const float w = s.size.x, l = s.size.z;
    // There must be at least two axles, since the spacing below divides by axles - 1.
    const int axles = s.body == Body::Lorry || s.body == Body::Bus ? 3 : 2;
    const float span = l * (axles == 3 ? 0.7f : 0.62f);
    for (int a = 0; a < axles; ++a) {
        // Axles are spread evenly from front to rear about the car's middle. A 4.4 m car has a
        // span of 2.73 m and axles at +1.36 and -1.36; the 10 m lorry has 7 m and axles at 3.5, 0
        // and -3.5.
        const float z = span * 0.5f - span * float(a) / float(axles - 1);
        for (float side : {-1.0f, 1.0f}) {
            // A pivot one wheel radius up puts the tyre's lowest point on the road. Its centre is
            // 0.1 m inside the body's side, so the 0.28 m wide tyre shows 0.04 m beyond it.
            eng::GameObject& pivot = Child(root, "Wheel_" + std::to_string(a) + (side < 0 ? "L" : "R"),
                                           {side * (w * 0.5f - 0.1f), s.wheelRadius, z});
            // The quarter turn that lays the cylinder on its side belongs to the tyre and not to
            // the pivot, so the pivot's x axis stays the axle it spins about.
            Part(pivot, "Tyre", Mesh::Cylinder(s.wheelRadius, 0.28f, 16), rubber, {0, 0, 0}, {0, 0, 90});
            car.wheelModels.emplace_back(&pivot.transform());
        }
    }
}

// The siren heard from a distance: louder as the car comes near (voices.json "siren").
constexpr float kSirenLength = 3.33f;              // s: two whole rises and falls, so the loop is seamless
constexpr float kSirenPitch = 720;                 // Hz at the middle of the wail
// These go to the source as its minimum and maximum distance, so they set how early the player
// hears the car coming.
constexpr float kSirenNear = 12, kSirenFar = 160;  // m

// The source sits on a child of its own, so it travels with the car, and the SirenWail on the root
// is given a reference to it. The clip carries only a voice name, a pitch and a length; the loop
// depends on that length holding whole wails.
void BuildSirenWail(eng::GameObject& root) {
    eng::GameObject& go = root.scene().CreateGameObject("SirenSound");
    go.transform().SetParent(&root.transform(), false);
    auto& source = go.AddComponent<eng::AudioSource>();
    auto clip = std::make_shared<eng::AudioClip>("SirenWail", kSirenLength);
    clip->voice = "siren";
    clip->pitchHz = kSirenPitch;
    source.clip = clip;
    source.loop = true;
    source.spatialBlend = 1;
    source.minDistance = kSirenNear;
    source.maxDistance = kSirenFar;
    root.AddComponent<SirenWail>().wail = &source;
}

// Fills the driver's lamp lists, so the controller must already be on the car. Each car gets two
// headlights, two brake lights and four signals, and the signals are stored in the order rear
// left, front left, rear right, front right.
void BuildTrafficLamps(eng::GameObject& root, const TrafficSpec& s, KDX_TrafficCarController& car) {
    const float w = s.size.x, h = s.size.y, l = s.size.z;
    const float lampY = kClearance + 0.45f;
    const float lampX = w * 0.36f;
    const glm::vec4 white{1, 0.95f, 0.82f, 1}, red{1, 0.08f, 0.05f, 1}, amber{1, 0.6f, 0.05f, 1};
    for (float side : {-1.0f, 1.0f}) {
        const char* s1 = side < 0 ? "_L" : "_R";
        car.headLights.push_back(Lamp(root, std::string("Headlight") + s1,
                                      {side * lampX, lampY, l * 0.5f + 0.02f}, white, {0.34f, 0.16f, 0.06f},
                                      eng::Light::Type::Spot));
        car.brakeLights.push_back(Lamp(root, std::string("Brakelight") + s1,
                                       {side * lampX, lampY, -l * 0.5f - 0.02f}, red, {0.34f, 0.16f, 0.06f},
                                       eng::Light::Type::Point));
        // On the narrow cars a signal overlaps the outer edge of the headlight or brake light. At
        // 0.03 m from the body against their 0.02 m, its lens lies 1 cm in front and stays
        // visible.
        for (float end : {-1.0f, 1.0f})
            car.signalLights.push_back(Lamp(root, std::string("Signal") + (end > 0 ? "Front" : "Rear") + s1,
                                            {side * (w * 0.5f - 0.08f), lampY, end * (l * 0.5f + 0.03f)},
                                            amber, {0.14f, 0.12f, 0.06f}, eng::Light::Type::Point));
    }
    // The siren is on from the moment the car is built. Red and blue go into separate groups so
    // that the siren component can drive them apart.
    if (s.body == Body::Police) {
        auto& siren = root.AddComponent<KDX_LightsSiren>();
        siren.sirenOn = true;
        const float top = kClearance + h + 0.35f;
        siren.lightGroup1.push_back(Lamp(root, "SirenRed", {-0.35f, top, -l * 0.05f}, red,
                                         {0.5f, 0.14f, 0.3f}, eng::Light::Type::Point));
        siren.lightGroup2.push_back(Lamp(root, "SirenBlue", {0.35f, top, -l * 0.05f}, {0.15f, 0.35f, 1, 1},
                                         {0.5f, 0.14f, 0.3f}, eng::Light::Type::Point));
        BuildSirenWail(root);
    }
}

void BuildTrafficLook(eng::GameObject& root, const TrafficSpec& s, KDX_TrafficCarController& car) {
    BuildTrafficBody(root, s);
    BuildTrafficWheels(root, s, car);
    BuildTrafficLamps(root, s, car);
}

// The row is captured by value, so the prefab can be built at any later time without depending on
// the table. The order inside matters: the controller needs the collider's address, and the look
// needs the controller to put its wheels and lamps in.
eng::PrefabRef TrafficPrefab(const TrafficSpec& s) {
    return eng::MakePrefab(s.name, [s](eng::GameObject& root) {
        auto& rb = root.AddComponent<eng::Rigidbody>();
        rb.mass = s.mass;
        rb.useGravity = false;  // the driver holds it in the road plane
        auto& box = root.AddComponent<eng::BoxCollider>();
        box.size = s.size;
        // The box has the car's full height and starts 0.05 m above the road: for a 1.4 m car it
        // spans 0.05 to 1.45. It therefore also fills the space under the visible body, which
        // starts at 0.25.
        box.center = {0, s.size.y * 0.5f + kBodyLift, 0};
        auto& car = root.AddComponent<KDX_TrafficCarController>();
        car.maximumSpeed = s.topSpeed;
        car.bodyCollider = &box;
        auto clip = std::make_shared<eng::AudioClip>("TrafficEngine", 2.0f);
        clip->voice = "engine";
        // The two heavy kinds get a deeper engine note than the rest.
        clip->pitchHz = s.body == Body::Bus || s.body == Body::Lorry ? 55.0f : 80.0f;
        car.engineSound = clip;
        BuildTrafficLook(root, s, car);
    });
}

// ---- road

struct RoadKind {
    const char* name;
    float length;  // m
    enum Roadside { Trees, Lamps, Town } roadside;
};

const RoadKind kRoads[] = {
    {"RoadTrees", 60, RoadKind::Trees}, {"RoadLamps", 80, RoadKind::Lamps}, {"RoadTown", 48, RoadKind::Town}};

// A dash and its gap repeat every 12 m. In a piece whose length is a multiple of 12 the rhythm
// carries over the joint: at 60 m the last dash ends at 52 and the next piece's first starts at
// 61, again 9 m on.
constexpr float kDashLength = 3, kDashGap = 9;  // m
constexpr float kVergeWidth = 60;               // m of grass either side of the rails

// No rigidbody is added, so the box stays put. It is centred on the object, which matches a Part's
// mesh when given the same size.
void StaticBox(eng::GameObject& go, glm::vec3 size) {
    auto& c = go.AddComponent<eng::BoxCollider>();
    c.size = size;
}

// The piece starts at the root and runs towards +z, with x = 0 in the middle of the road and the
// asphalt's top at y = 0. Paint, rails and roadside things all count on that surface height.
void BuildRoad(eng::GameObject& root, const RoadKind& k) {
    const float L = k.length;
    auto asphalt = Material::Make("Asphalt", MaterialLook::Asphalt, {0.2f, 0.2f, 0.22f, 1});
    auto paint = Material::Make("RoadPaint", MaterialLook::Unlit, {0.85f, 0.85f, 0.8f, 1});
    auto rail = Material::Make("GuardRail", MaterialLook::Metal, {0.62f, 0.64f, 0.66f, 1});
    auto grass = Material::Make("Verge", MaterialLook::Terrain, {0.34f, 0.46f, 0.24f, 1});
    // The slab runs from z = 0 to z = L: its renderer alone measures the kind's length.
    eng::GameObject& slab =
        Part(root, "Asphalt", Mesh::Box({2 * kRoadHalfWidth, 0.4f, L}), asphalt, {0, -0.2f, L * 0.5f});
    // Only the asphalt goes on the road layer; the verges are told apart by their tag instead.
    slab.setLayer(kRoadLayer);
    StaticBox(slab, {2 * kRoadHalfWidth, 0.4f, L});
    // One dashed line between each pair of neighbouring lanes, halfway between their centres, so
    // kLanes lanes give kLanes - 1 lines. Starting at 1 keeps the line - 1 index in range.
    for (int line = 1; line < kLanes; ++line) {
        const float x = (kLaneX[line - 1] + kLaneX[line]) * 0.5f;
        // The test is on the dash's far end, so no dash sticks out past the piece.
        for (float z = 1; z + kDashLength <= L; z += kDashLength + kDashGap)
            Part(root, "Dash", Mesh::Box({0.15f, 0.02f, kDashLength}), paint,
                 {x, 0.01f, z + kDashLength * 0.5f});
    }
    for (float side : {-1.0f, 1.0f}) {
        Part(root, "EdgeLine", Mesh::Box({0.2f, 0.02f, L}), paint,
             {side * (kRoadHalfWidth - 1.0f), 0.01f, L * 0.5f});
        eng::GameObject& r = Part(root, side < 0 ? "GuardRail_L" : "GuardRail_R", Mesh::Box({0.25f, 0.5f, L}),
                                  rail, {side * (kRoadHalfWidth + 0.2f), 0.55f, L * 0.5f});
        // The collider is taller than the rail: it spans 0 to 1.1 m where the visible rail spans
        // 0.3 to 0.8. A low car cannot slip under it, nor a bumper ride over it so easily.
        StaticBox(r, {0.25f, 1.1f, L});
        // Posts start half a step in, at 2 m, so the 4 m spacing continues across joints as long
        // as the length is a multiple of 4, as all three kinds' lengths are.
        for (float z = 2; z < L; z += 4)
            Part(root, "RailPost", Mesh::Box({0.12f, 0.6f, 0.12f}), rail,
                 {side * (kRoadHalfWidth + 0.3f), 0.3f, z});
        // The grass begins 0.5 m outside the asphalt, beyond the rail, and its top is at -0.05, a
        // little below the road.
        eng::GameObject& verge =
            Part(root, "Verge", Mesh::Box({kVergeWidth, 0.4f, L}), grass,
                 {side * (kRoadHalfWidth + 0.5f + kVergeWidth * 0.5f), -0.25f, L * 0.5f});
        verge.setTag("OffRoad");
        StaticBox(verge, {kVergeWidth, 0.4f, L});
    }
    // Everything built in this switch is look only. None of it has a collider, so a truck that
    // gets past the rail drives through it.
    switch (k.roadside) {
        case RoadKind::Trees: {
            auto bark = Material::Make("Bark", MaterialLook::Plain, {0.35f, 0.25f, 0.16f, 1});
            auto leaves = Material::Make("Leaves", MaterialLook::Plain, {0.2f, 0.42f, 0.18f, 1});
            int i = 0;
            for (float z = 4; z < L; z += 10, ++i)
                for (float side : {-1.0f, 1.0f}) {
                    // The remainder scatters the trees without a random source, so every copy of
                    // the piece is the same. They stand 5 to 13 m from the road's edge: the first
                    // row has offsets 0 on the left and 3 on the right, the second 7 and 1.
                    const float x = side * (kRoadHalfWidth + 5 + float((i * 7 + (side > 0 ? 3 : 0)) % 9));
                    // Heights cycle through 4, 5, 6 and 7 m, the same on both sides of a row.
                    const float tall = 4 + float((i * 5) % 4);
                    eng::GameObject& tree = Child(root, "Tree", {x, 0, z});
                    Part(tree, "Trunk", Mesh::Cylinder(0.25f, tall * 0.5f, 8), bark, {0, tall * 0.25f, 0});
                    // The crown spans 0.3 to 1.0 of the height, so it hides the top of the trunk,
                    // which ends at 0.5. A 4 m tree has its crown from 1.2 to 4 m.
                    Part(tree, "Crown", Mesh::Sphere(tall * 0.35f, 6, 10), leaves, {0, tall * 0.65f, 0});
                }
            break;
        }
        case RoadKind::Lamps: {
            auto pole = Material::Make("LampPost", MaterialLook::Metal, {0.45f, 0.47f, 0.5f, 1});
            // Unlit, so the lamp heads look bright by themselves; no light component is added and
            // they light nothing around them.
            auto glow = Material::Make("LampGlow", MaterialLook::Unlit, {1, 0.85f, 0.55f, 1});
            auto sign = Material::Make("Sign", MaterialLook::Plain, {0.1f, 0.42f, 0.2f, 1});
            for (float z = 10; z < L; z += 20)
                for (float side : {-1.0f, 1.0f}) {
                    eng::GameObject& post = Child(root, "LampPost", {side * (kRoadHalfWidth + 1.2f), 0, z});
                    Part(post, "Pole", Mesh::Cylinder(0.12f, 8, 8), pole, {0, 4, 0});
                    // Arm and lamp are offset by -side, towards the road. The post stands 1.2 m
                    // outside the edge and the lamp 1.7 m in from the post, so it hangs 0.5 m over
                    // the asphalt.
                    Part(post, "Arm", Mesh::Box({1.8f, 0.12f, 0.12f}), pole, {-side * 0.9f, 8, 0});
                    Part(post, "Lamp", Mesh::Box({0.6f, 0.15f, 0.3f}), glow, {-side * 1.7f, 7.9f, 0});
                }
            // A billboard on the verge: tall enough to read at speed, clear of the chase camera.
            eng::GameObject& board = Child(root, "Billboard", {kRoadHalfWidth + 9, 0, L * 0.5f});
            for (float dx : {-2.5f, 2.5f}) Part(board, "Leg", Mesh::Box({0.3f, 6, 0.3f}), pole, {dx, 3, 0});
            // The board's lower edge is at 5.75 m and the 6 m legs run up into it. Turned by 20
            // degrees it still reaches only about 3.8 m to each side, so it ends some 5 m short of
            // the road.
            Part(board, "Board", Mesh::Box({8, 3.5f, 0.2f}), sign, {0, 7.5f, 0}, {0, -20, 0});
            break;
        }
        case RoadKind::Town: {
            const glm::vec4 walls[] = {
                {0.72f, 0.62f, 0.5f, 1}, {0.55f, 0.58f, 0.62f, 1}, {0.78f, 0.74f, 0.66f, 1}};
            auto windows = Material::Make("Windows", MaterialLook::Unlit, {0.95f, 0.85f, 0.5f, 1});
            int i = 0;
            for (float z = 6; z < L; z += 14, ++i)
                for (float side : {-1.0f, 1.0f}) {
                    // Heights vary by remainder, as the trees' places do: the three rows give 8,
                    // 15 and 8 m on the left and 12, 19 and 12 m on the right.
                    const glm::vec3 size{10, 8 + float((i * 7 + (side > 0 ? 4 : 0)) % 14), 10};
                    // The right side counts as one step further, so houses facing each other
                    // differ in colour, as do neighbours along the road.
                    auto wall = Material::Make("Wall", MaterialLook::Plain, walls[(i + (side > 0)) % 3]);
                    eng::GameObject& house = Part(root, "Building", Mesh::Box(size), wall,
                                                  {side * (kRoadHalfWidth + 14), size.y * 0.5f, z});
                    // y is a height above the ground, turned into the house's centred frame by
                    // taking off half its height. An 8 m house gets rows at 2 and 5 m, a 12 m one
                    // at 2, 5 and 8; the limit keeps rows off the roof's edge.
                    for (float y = 2; y < size.y - 1; y += 3)
                        Part(house, "WindowRow", Mesh::Box({0.05f, 1, 7}), windows,
                             {-side * (size.x * 0.5f + 0.03f), y - size.y * 0.5f, 0});
                }
            break;
        }
    }
}

// ---- pickups

struct PickupSpec {
    const char* name;
    const char* tag;
    glm::vec4 colour;
    int copies;
};

// The tag also picks the look in PickupPrefab, so a renamed battery tag would turn batteries into
// coins. The copies set how common a kind is: 32 of the 48 entries are batteries.
const PickupSpec kPickups[] = {
    {"Coin25", "TwentyFiveCoins", {0.85f, 0.6f, 0.25f, 1}, 6},
    {"Coin50", "FiftyCoins", {0.8f, 0.8f, 0.82f, 1}, 5},
    {"Coin100", "HundredCoins", {1, 0.8f, 0.15f, 1}, 4},
    {"Coin500", "FiveHundredCoins", {0.3f, 0.9f, 1, 1}, 1},
    // The pool spreads its pickups over 4.9 km of road: 32 batteries come about one every 150 m.
    // A truck at speed drains a battery's worth in some 16 s (400 m), so taking every second or
    // third one keeps it going; with fewer a run goes flat however well it is driven.
    {"Battery", "Battery", {0.2f, 0.85f, 0.3f, 1}, 32},
};

// A cube, so it reaches 0.9 m each way from the pickup's centre, well beyond the look: a near pass
// still collects.
constexpr float kPickupReach = 1.8f;  // m, the trigger's edge

// The look is centred on the root, with a battery's cell reaching 0.5 m below it, so a pickup has
// to be placed above the road and not on it.
eng::PrefabRef PickupPrefab(const PickupSpec& p) {
    return eng::MakePrefab(p.name, [p](eng::GameObject& root) {
        root.setTag(p.tag);
        auto& trigger = root.AddComponent<eng::BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = glm::vec3(kPickupReach);
        auto look = Material::Make(p.name, MaterialLook::Unlit, p.colour);
        // The tag is a plain C string; wrapping it makes this compare the text and not two
        // pointers.
        if (std::string(p.tag) == "Battery") {
            Part(root, "Cell", Mesh::Box({0.6f, 1.0f, 0.6f}), look, {0, 0, 0});
            Part(root, "Cap", Mesh::Box({0.25f, 0.15f, 0.25f}), look, {0, 0.58f, 0});
        } else {
            const float r = std::string(p.tag) == "FiveHundredCoins" ? 0.65f : 0.5f;
            // Turned about x, the coin stands on its edge with its flat faces along the road,
            // towards the driver.
            Part(root, "Coin", Mesh::Cylinder(r, 0.12f, 20), look, {0, 0, 0}, {90, 0, 0});
        }
    });
}

}  // namespace

// Each kind appears once with its count beside it, unlike the pickups, whose counts become
// repeated entries.
std::vector<TrafficTemplate> HighwayTrafficTemplates() {
    std::vector<TrafficTemplate> out;
    for (const TrafficSpec& s : kTraffic) out.push_back({TrafficPrefab(s), s.count});
    return out;
}

std::vector<eng::PrefabRef> HighwayRoadKinds() {
    std::vector<eng::PrefabRef> out;
    for (const RoadKind& k : kRoads)
        out.push_back(eng::MakePrefab(k.name, [k](eng::GameObject& root) { BuildRoad(root, k); }));
    return out;
}

// Copies are repeats of one shared prefab reference, so the five kinds become 48 entries, grouped
// by kind in table order.
std::vector<eng::PrefabRef> HighwayPickups() {
    std::vector<eng::PrefabRef> out;
    for (const PickupSpec& p : kPickups) {
        eng::PrefabRef prefab = PickupPrefab(p);
        for (int i = 0; i < p.copies; ++i) out.push_back(prefab);
    }
    return out;
}

}  // namespace content
