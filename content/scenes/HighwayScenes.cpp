// The highway scenes: the gameplay scene's match controller, chase camera and in-match canvases,
// with the offroad ground taken away and the highway laid in its place: the road pool with its
// three kinds, four lane markers, the traffic and coin pools, and the highway handler. The match
// is of the highway type, so the offroad level controller never joins it.
#include "content/scenes/HighwayScenes.h"

#include <string>

#include "content/prefabs/HighwayPrefabs.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/Soundtrack.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/match/HighwayOverturnReset.h"
#include "game/match/KDX_CoinsPooling.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_HighwayHandler.h"
#include "game/match/KDX_MenuHandlerGameplay.h"
#include "game/match/KDX_RoadPooling.h"
#include "game/match/KDX_Soundtracks.h"
#include "game/match/KDX_TrafficPooling.h"
#include "game/match/KDX_VehicleCamera.h"
#include "game/shell/KDX_Properties.h"

namespace content {

namespace {

using Handler = KDX_GameplayHandler;

constexpr int kSpawnPoints = 15;            // one per level index the menu can store
constexpr float kSpawnZ = 0;                // m along the road
constexpr float kSpawnHeight = 0.6f;        // m; the vehicle sets itself down on the road
constexpr float kRoadStartZ = -60;          // m: the road begins behind the player
constexpr int kRoadCopies = 5;              // of each kind: about 940 m of road at a time
constexpr float kCoinHeight = 1;            // m above the road
constexpr float kCoinRecycleRadius = 6000;  // m: past the farthest placement (5 km)
constexpr float kCameraPitch = 34;          // degrees down; the highway camera never turns
constexpr float kTemplatesZ = -500;         // m: traffic templates, far behind the start
constexpr float kFarClip = 900;             // m

void NameLayers() {
    eng::LayerTable& layers = eng::Engine::Current().layers();
    const KDX_Properties* props = KDX_Properties::Instance();
    const std::string trafficName = props ? props->trafficCarsLayer : std::string("TrafficCar");
    const int traffic = layers.NameToLayer(trafficName);
    if (layers.NameToLayer(kTrafficVolumeLayerName) < 0)
        layers.SetName(kTrafficVolumeLayer, kTrafficVolumeLayerName);
    if (layers.NameToLayer(kRoadLayerName) < 0) layers.SetName(kRoadLayer, kRoadLayerName);
    const int volume = layers.NameToLayer(kTrafficVolumeLayerName);
    const int road = layers.NameToLayer(kRoadLayerName);
    // The traffic floats in the road plane: it never touches the road, and its look-ahead boxes
    // watch only what drives.
    if (traffic >= 0) layers.SetCollides(traffic, road, false);
    layers.SetCollides(volume, road, false);
    layers.SetCollides(volume, volume, false);
}

void Night(eng::Scene& scene) {
    for (auto& go : scene.objects()) {
        if (go->name() != "Directional Light") continue;
        if (auto* sun = go->GetComponent<eng::Light>()) {
            sun->color = {0.45f, 0.55f, 0.85f, 1};
            sun->intensity = 0.2f;
            sun->shadows = false;
            sun->flare.reset();
            go->transform().setEulerAngles({35, -30, 0});
        }
    }
    eng::RenderEnvironment& env = eng::RenderSettings::current();
    env.skyTopColor = {0.02f, 0.03f, 0.08f};
    env.skyHorizonColor = {0.1f, 0.12f, 0.2f};
    env.groundColor = {0.04f, 0.04f, 0.05f};
    env.ambientLight = {0.1f, 0.11f, 0.16f};
    env.fog = true;
    env.fogMode = eng::RenderEnvironment::FogMode::Linear;
    env.fogColor = {0.06f, 0.07f, 0.12f};
    env.fogStartDistance = 80;
    env.fogEndDistance = 420;
}

void Day() {
    eng::RenderEnvironment& env = eng::RenderSettings::current();
    env.fog = true;
    env.fogMode = eng::RenderEnvironment::FogMode::Linear;
    env.fogColor = {0.72f, 0.8f, 0.88f};
    env.fogStartDistance = 200;
    env.fogEndDistance = 800;
}

}  // namespace

void BuildHighwayScene(eng::Scene& scene) {
    const bool night = scene.name() == kHighwayNightScene;
    BuildGameplayScene(scene);  // the match, camera, sun and canvases
    NameLayers();
    Handler* handler = nullptr;
    KDX_VehicleCamera* camera = nullptr;
    KDX_MenuHandlerGameplay* menu = nullptr;
    for (auto& go : scene.objects()) {
        if (auto* h = go->GetComponent<Handler>()) handler = h;
        if (auto* c = go->GetComponent<KDX_VehicleCamera>()) camera = c;
        if (auto* m = go->GetComponent<KDX_MenuHandlerGameplay>()) menu = m;
        // The highway has its own pieces of music.
        if (auto* music = go->GetComponent<KDX_Soundtracks>()) music->type = KDX_Soundtracks::Type::Highway;
        if (go->name() == "Terrain") {  // the offroad ground gives way to the road
            go->SetActive(false);
            eng::Destroy(*go);
        }
    }
    if (!handler) return;
    handler->_gameType = Handler::GameType::highwayMode;
    handler->_dayType = night ? Handler::DayType::night : Handler::DayType::day;
    night ? Night(scene) : Day();
    // No offroad dashboard here: the pedals and the steering come on their own.
    if (menu) AddDrivingControls(scene, *menu);
    if (night) AddNightAmbience(scene);

    // Every level index the menu may have stored starts on the second lane.
    eng::GameObject& spawn = scene.CreateGameObject("highwaySpawn");
    spawn.transform().setPosition({kLaneX[1], kSpawnHeight, kSpawnZ});
    handler->spawnPoint.assign(kSpawnPoints, eng::Ref<eng::Transform>(&spawn.transform()));

    if (camera) {
        camera->highwayCam = true;
        camera->transform().setEulerAngles({kCameraPitch, 0, 0});
        if (auto* cam = camera->gameObject().GetComponentInChildren<eng::Camera>(true))
            cam->farClipPlane = kFarClip;
    }

    // The road: the kinds' templates are placed at the road's start; the pool lays the copies.
    auto& road = scene.CreateGameObject("KDX_RoadPooling").AddComponent<KDX_RoadPooling>();
    road.asphaltLayer = 1u << kRoadLayer;
    road.roadAmountInPool = kRoadCopies;
    road.roadWidth = 2 * kRoadHalfWidth;
    for (const eng::PrefabRef& kind : HighwayRoadKinds()) {
        eng::GameObject& t = eng::Instantiate(kind, {0, 0, kRoadStartZ}, glm::quat(1, 0, 0, 0));
        road.roadObjects.push_back({&t});
    }

    eng::GameObject& lanes = scene.CreateGameObject("lines");
    auto& traffic = scene.CreateGameObject("KDX_TrafficPooling").AddComponent<KDX_TrafficPooling>();
    auto& coins = scene.CreateGameObject("KDX_CoinsPooling").AddComponent<KDX_CoinsPooling>();
    coins.transform().setPosition({0, kCoinHeight, 0});
    coins.distance = kCoinRecycleRadius;
    for (int i = 0; i < kLanes; ++i) {
        eng::GameObject& marker = scene.CreateGameObject("line:" + std::to_string(i));
        marker.transform().SetParent(&lanes.transform(), false);
        marker.transform().setPosition({kLaneX[i], 0, 0});
        traffic.lines.emplace_back(&marker.transform());
        coins.trafficCarsSpawnLines.emplace_back(&marker.transform());
    }
    // The templates wait out of sight behind the start: the pool's copies, built where they stand,
    // are all behind the player at once, so the first frame brings them onto the road ahead.
    for (const TrafficTemplate& t : HighwayTrafficTemplates()) {
        eng::GameObject& placed = eng::Instantiate(t.prefab, {0, 0, kTemplatesZ}, glm::quat(1, 0, 0, 0));
        placed.SetActive(false);
        traffic.trafficCars.push_back({&placed, t.count});
    }
    coins.coins = HighwayPickups();

    eng::GameObject& highwayObject = scene.CreateGameObject("KDX_HighwayHandler");
    auto& highway = highwayObject.AddComponent<KDX_HighwayHandler>();
    highwayObject.AddComponent<HighwayOverturnReset>();  // no level to fail: a rolled truck is put back
    if (const KDX_Properties* props = KDX_Properties::Instance())
        highway.trafficCarsLayer = eng::LayerMask::GetMask({props->trafficCarsLayer});
    if (const KDX_Properties* props = KDX_Properties::Instance())
        highway.nearMissClips = {props->nearMissAudioClip};
}

}  // namespace content
