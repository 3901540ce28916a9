// The highway traffic step: N traffic cars built from the scene's own car template through the
// traffic pool, each driven by its KDX_TrafficCarController (a 1.8 × 1.4 × 4.4 m box of 1,200 kg,
// rotation locked, never sleeping, with its look-ahead trigger), and the player's body driving
// along +z, at 50 Hz. One step is every car's FixedUpdate and the physics step with its contact
// dispatch (the trigger stays the cars' gap measurement answers). Reported: the median wall time
// of a step, and of a whole headless frame holding one step (the cars' lamps, wheels and engine
// sounds, and the pool's window check, included).
//
// Arguments: the number of cars (60, 240, 960) and the look-ahead length: the template's own
// (4 body lengths, 17.6 m) or 30 m, as the peer engine's figure was measured with.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include "content/Content.h"
#include "content/prefabs/HighwayPrefabs.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "game/match/KDX_TrafficCarController.h"
#include "game/match/KDX_TrafficPooling.h"
#include "game/shell/KDX_Properties.h"

namespace {

constexpr double kStep = 0.02;  // s, 50 Hz
constexpr int kLanes = 6;
constexpr float kLaneWidth = 3.5f;  // m
constexpr float kRowGap = 12;       // m between cars of a lane: each box reaches the car ahead
constexpr int kWarmUpSteps = 50;
constexpr float kPlayerSpeed = 30;  // m/s

double Median(std::vector<double>& v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Highway {
    std::unique_ptr<eng::Engine> engine;
    std::vector<KDX_TrafficCarController*> cars;
    eng::Rigidbody* player = nullptr;
    int stays = 0;

    Highway(int count, float lookAhead) {
        eng::EngineConfig config;
        config.contentDir = content::DefaultContentDir();
        engine = std::make_unique<eng::Engine>(config);
        engine->AddSystem<eng::RenderSystem>(std::make_unique<eng::RenderSystem>());
        content::RegisterAssetTypes(*engine);
        engine->AddSceneToBuild("bench", [this, count](eng::Scene& s) { Build(s, count); });
        engine->LoadSceneNow(engine->BuildIndexOf("bench"));
        engine->RunFrames(1, kStep);
        Arrange(lookAhead);
        for (int i = 0; i < kWarmUpSteps; ++i) Step();
    }

    void Build(eng::Scene& s, int count) {
        eng::LayerTable& layers = eng::Engine::Current().layers();
        const KDX_Properties* props = KDX_Properties::Instance();
        layers.SetName(8, props ? props->trafficCarsLayer : "TrafficCar");
        layers.SetName(content::kTrafficVolumeLayer, content::kTrafficVolumeLayerName);
        layers.SetName(content::kRoadLayer, content::kRoadLayerName);
        layers.SetCollides(8, content::kRoadLayer, false);
        layers.SetCollides(content::kTrafficVolumeLayer, content::kRoadLayer, false);
        layers.SetCollides(content::kTrafficVolumeLayer, content::kTrafficVolumeLayer, false);

        eng::GameObject& road = s.CreateGameObject("Road");
        road.setLayer(content::kRoadLayer);
        road.transform().setPosition({0, -0.5f, 10000});
        road.AddComponent<eng::BoxCollider>().size = {40, 1, 22000};

        eng::GameObject& p = s.CreateGameObject("Player");
        p.setTag("Player");
        p.transform().setPosition({kLaneWidth * kLanes, 0.8f, -20});  // beside the traffic, overtaking it
        auto& box = p.AddComponent<eng::BoxCollider>();
        box.size = {1.9f, 1.1f, 4.8f};
        player = &p.AddComponent<eng::Rigidbody>();
        player->mass = 1700;
        player->useGravity = false;
        player->constraints = eng::kFreezeRotation;

        auto& pool = s.CreateGameObject("KDX_TrafficPooling").AddComponent<KDX_TrafficPooling>();
        for (int lane = 0; lane < kLanes; ++lane) {
            eng::GameObject& marker = s.CreateGameObject("line");
            marker.transform().setPosition({(float(lane) - (kLanes - 1) * 0.5f) * kLaneWidth, 0, 0});
            pool.lines.emplace_back(&marker.transform());
        }
        // The scene's first template is the car: 1.8 × 1.4 × 4.4 m, 1,200 kg.
        eng::GameObject& placed = eng::Instantiate(content::HighwayTrafficTemplates().front().prefab,
                                                   {0, 0, -500}, glm::quat(1, 0, 0, 0));
        placed.SetActive(false);
        pool.trafficCars.push_back({&placed, count});
        pool.CreateTraffic();
        for (const auto& ref : pool._trafficCars) cars.push_back(ref.get());
    }

    // Lanes and rows, all shown: every car drives. A car builds its look-ahead box when it first
    // wakes, so the box is sized after that.
    void Arrange(float lookAhead) {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const int lane = int(i % kLanes), row = int(i / kLanes);
            eng::GameObject& go = cars[i]->gameObject();
            go.SetActive(true);
            if (lookAhead > 0) {
                eng::BoxCollider* t = cars[i]->triggerCollider.get();
                if (!t) throw std::runtime_error("a traffic car woke without its look-ahead box");
                const float length = cars[i]->bodyCollider->size.z;
                t->size.z = lookAhead;
                t->center.z = -length * 0.5f + lookAhead * 0.5f;  // still from the rear
            }
            go.transform().SetPositionAndRotation(
                {(float(lane) - (kLanes - 1) * 0.5f) * kLaneWidth, 0, float(row) * kRowGap},
                glm::quat(1, 0, 0, 0));
            cars[i]->currentLine = lane;
            go.SendMessage("OnReAligned");
        }
        player->setVelocity({0, 0, kPlayerSpeed});
    }

    // What the engine does in one fixed step: every FixedUpdate, then the physics step and its
    // contact dispatch.
    void Step() {
        for (KDX_TrafficCarController* car : cars) car->FixedUpdate();
        player->setVelocity({0, 0, kPlayerSpeed});
        eng::PhysicsWorld::Of(*engine).Step(kStep);
    }
};

void Report(benchmark::State& state, std::vector<double>& samples, const Highway& h) {
    state.counters["median_us"] = Median(samples) * 1e6;
    state.counters["us_per_car"] = Median(samples) * 1e6 / double(h.cars.size());
    int braking = 0;
    for (const KDX_TrafficCarController* car : h.cars) braking += car->brakingOn;
    state.counters["braking_share"] = double(braking) / double(h.cars.size());
}

void BM_TrafficStep(benchmark::State& state) {
    Highway h(int(state.range(0)), float(state.range(1)));
    std::vector<double> samples;
    samples.reserve(1 << 16);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        h.Step();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        samples.push_back(s);
        state.SetIterationTime(s);
    }
    Report(state, samples, h);
}

void BM_TrafficFrame(benchmark::State& state) {
    Highway h(int(state.range(0)), float(state.range(1)));
    eng::Time::setTimeScale(1);
    std::vector<double> samples;
    samples.reserve(1 << 16);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        h.engine->Frame(kStep);  // one fixed step per frame
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        samples.push_back(s);
        state.SetIterationTime(s);
    }
    Report(state, samples, h);
}

// 0: the template's own look-ahead box; 30: a 30 m one.
BENCHMARK(BM_TrafficStep)
    ->ArgsProduct({{60, 240, 960}, {0, 30}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);
BENCHMARK(BM_TrafficFrame)
    ->ArgsProduct({{60, 240, 960}, {0}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

}  // namespace
