#pragma once
// A bare highway match for the traffic, coin and road pools: the match controller (highway type),
// four lane markers 3.5 m apart, a traffic pool and a coins pool, and the test vehicle facing +z
// at the origin. Traffic templates are small cars with lamps and a message recorder.
#include <string>
#include <vector>

#include "engine/render/Light.h"
#include "game/match/KDX_CoinsPooling.h"
#include "game/match/KDX_TrafficCarController.h"
#include "game/match/KDX_TrafficPooling.h"
#include "game/match/KDX_VehicleCamera.h"
#include "tests/game/match/MatchFixture.h"

namespace match_test {

inline constexpr int kTrafficLayer = 8;
inline constexpr int kVolumeLayer = 9;
inline constexpr float kLaneX[] = {-5.25f, -1.75f, 1.75f, 5.25f};

// A traffic car template: a 1.8 × 1.4 × 4.4 m body, a head, a brake and two signal lamps.
inline eng::PrefabRef TrafficCarPrefab(const std::string& name, float topSpeed) {
    return eng::MakePrefab(name, [topSpeed](eng::GameObject& root) {
        auto& rb = root.AddComponent<eng::Rigidbody>();
        rb.mass = 1200;
        rb.useGravity = false;
        auto& box = root.AddComponent<eng::BoxCollider>();
        box.size = {1.8f, 1.4f, 4.4f};
        root.AddComponent<MessageLog>();
        auto& car = root.AddComponent<KDX_TrafficCarController>();
        car.maximumSpeed = topSpeed;
        auto lamp = [&root](const std::string& n, glm::vec3 at) {
            eng::GameObject& go = root.scene().CreateGameObject(n);
            go.transform().SetParent(&root.transform(), false);
            go.transform().setLocalPosition(at);
            auto& l = go.AddComponent<eng::Light>();
            l.intensity = 0;
            l.flare = std::make_shared<eng::Flare>();
            return eng::Ref<eng::Light>(&l);
        };
        car.headLights = {lamp("Head", {0, 0.5f, 2.2f})};
        car.brakeLights = {lamp("Brake", {0, 0.5f, -2.2f})};
        car.signalLights = {lamp("SignalL", {-0.8f, 0.5f, -2.2f}), lamp("SignalR", {0.8f, 0.5f, -2.2f})};
    });
}

struct HighwayTest : MatchTest {
    // Filled by the test before Play(): what the pool is built from (templates placed at the origin).
    struct Template {
        eng::PrefabRef prefab;
        int count;
    };
    std::vector<Template> templates;
    std::vector<eng::PrefabRef> coinTemplates;
    bool night = false;

    void PlayHighway() {
        std::string name = night ? "hwNight" : "hwDay";
        if (world.engine().BuildIndexOf(name) < 0)
            world.engine().AddSceneToBuild(name, [this](eng::Scene& s) { BuildScene(s); });
        Play(name);
    }

    void BuildScene(eng::Scene& s) {
        eng::LayerTable& layers = eng::Engine::Current().layers();
        layers.SetName(kTrafficLayer, "TrafficCar");
        layers.SetName(kVolumeLayer, "TrafficCarVolume");
        auto& h = s.CreateGameObject("KDX_GameplayHandler").AddComponent<KDX_GameplayHandler>();
        h._gameType = KDX_GameplayHandler::GameType::highwayMode;
        h._dayType = night ? KDX_GameplayHandler::DayType::night : KDX_GameplayHandler::DayType::day;
        eng::GameObject& spawn = s.CreateGameObject("spawnPoint:0");
        spawn.transform().setPosition({kLaneX[1], 0, 0});
        h.spawnPoint.emplace_back(&spawn.transform());
        s.CreateGameObject("KDX_MenuHandlerGameplay").AddComponent<KDX_MenuHandlerGameplay>();
        s.CreateGameObject("vehicleCamera").AddComponent<KDX_VehicleCamera>();
        auto& pool = s.CreateGameObject("KDX_TrafficPooling").AddComponent<KDX_TrafficPooling>();
        auto& coins = s.CreateGameObject("KDX_CoinsPooling").AddComponent<KDX_CoinsPooling>();
        for (float x : kLaneX) {
            eng::GameObject& m = s.CreateGameObject("line");
            m.transform().setPosition({x, 0, 0});
            pool.lines.emplace_back(&m.transform());
            coins.trafficCarsSpawnLines.emplace_back(&m.transform());
        }
        for (const Template& t : templates) {
            eng::GameObject& placed = eng::Instantiate(t.prefab);
            placed.SetActive(false);
            pool.trafficCars.push_back({&placed, t.count});
        }
        coins.coins = coinTemplates;
        coins.distance = 6000;
    }

    KDX_TrafficPooling& pool() { return eng::Deref(KDX_TrafficPooling::Instance()); }
    KDX_CoinsPooling& coins() { return eng::Deref(KDX_CoinsPooling::Instance()); }
    KDX_TrafficCarController& car(std::size_t i) { return eng::Deref(pool()._trafficCars.at(i).get()); }
    // Puts the player at z (the pools read its transform).
    void PlayerAt(float z) {
        glm::vec3 p = vehicle().transform().position();
        vehicle().transform().setPosition({p.x, p.y, z});
    }
};

}  // namespace match_test
