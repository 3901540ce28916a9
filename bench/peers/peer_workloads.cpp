// The side-by-side workloads: the same work as the peer engine's scenes in bench/peers/godot,
// done through this engine's frame loop and the game's own components. Each run builds one
// workload, times it in-process from the first frame after set-up to the last, and prints one
// line the peer's way:
//   RESULT bench=NAME ... mean_us_per_frame=.. median_us_per_frame=..   (dispatch)
//   RESULT bench=NAME ... mean_us_per_step=.. median_us_per_step=..     (traffic, vehicle)
//
//   peer_workloads dispatch mode=process|plain|manager|array nodes=10000 frames=1000
//   peer_workloads traffic cars=60 lanes=6 look=area|ray logic=car|none steps=3000 seed=12345
//   peer_workloads vehicle vehicles=1 steps=3000
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/prefabs/HighwayPrefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/match/KDX_TrafficCarController.h"
#include "game/match/KDX_TrafficPooling.h"
#include "game/shell/KDX_Properties.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kStep = 1.0 / 50;  // the peer runs with a fixed 50 Hz frame and physics step

// ---------------------------------------------------------------- arguments and timing

struct Args {
    std::map<std::string, std::string> values;
    int Int(const std::string& key, int fallback) const {
        auto it = values.find(key);
        return it == values.end() ? fallback : std::atoi(it->second.c_str());
    }
    std::string Str(const std::string& key, const std::string& fallback) const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Times `frames` calls of `frame`, each on its own; returns the total in microseconds.
template <class F>
double TimeFrames(int frames, std::vector<double>& samples, F&& frame) {
    samples.reserve(std::size_t(frames));
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    for (int i = 0; i < frames; ++i) {
        frame();
        const Clock::time_point now = Clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(now - last).count());
        last = now;
    }
    return std::chrono::duration<double, std::micro>(last - start).count();
}

// The end state of some bodies to the bit (position, velocity, turn of each): a change to the
// step that moves any of them shows in it.
std::uint64_t EndState(const std::vector<const eng::Rigidbody*>& bodies) {
    std::uint64_t state = 1469598103934665603ull;
    auto mix = [&state](const float* f, int n) {
        for (int i = 0; i < n; ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, &f[i], sizeof bits);
            state = (state ^ bits) * 1099511628211ull;
        }
    };
    for (const eng::Rigidbody* rb : bodies) {
        const glm::vec3 p = rb->transform().position(), v = rb->velocity();
        const glm::quat q = rb->transform().rotation();
        mix(&p.x, 3);
        mix(&v.x, 3);
        mix(&q.x, 4);
    }
    return state;
}

// ---------------------------------------------------------------- dispatch

class Ticker : public eng::Component {
public:
    long counter = 0;
    void Update() override { ++counter; }
};

// The "one manager Update" pattern: plain objects, each called from one component.
struct Counter {
    long counter = 0;
    void Tick() { ++counter; }
};

class Manager : public eng::Component {
public:
    std::vector<std::unique_ptr<Counter>> managed;
    void Update() override {
        for (auto& c : managed) c->Tick();
    }
};

class ArrayTicker : public eng::Component {
public:
    std::vector<long> values;
    void Update() override {
        for (long& v : values) ++v;
    }
};

class Plain : public eng::Component {};

int RunDispatch(const Args& args) {
    const std::string mode = args.Str("mode", "process");
    const int nodes = args.Int("nodes", 10000), frames = args.Int("frames", 1000);
    eng::Engine engine;
    std::vector<Ticker*> tickers;
    Manager* manager = nullptr;
    ArrayTicker* array = nullptr;
    eng::GameObject& root = eng::GameObject::Create("Root");
    if (mode == "manager") {
        manager = &root.AddComponent<Manager>();
        for (int i = 0; i < nodes; ++i) manager->managed.push_back(std::make_unique<Counter>());
    } else if (mode == "array") {
        array = &root.AddComponent<ArrayTicker>();
        array->values.assign(std::size_t(nodes), 0);
    } else {
        for (int i = 0; i < nodes; ++i) {
            eng::GameObject& go = eng::GameObject::Create("Node");
            go.transform().SetParent(&root.transform(), false);
            if (mode == "process")
                tickers.push_back(&go.AddComponent<Ticker>());
            else
                go.AddComponent<Plain>();
        }
    }
    engine.Frame(kStep);  // Start runs once, and the set-up frame is not counted
    std::vector<double> samples;
    const double total = TimeFrames(frames, samples, [&] { engine.Frame(kStep); });
    long sum = 0;
    for (Ticker* t : tickers) sum += t->counter - 1;
    if (manager)
        for (auto& c : manager->managed) sum += c->counter - 1;
    if (array)
        for (long v : array->values) sum += v - 1;
    std::printf(
        "RESULT bench=dispatch mode=%s nodes=%d frames=%d total_ms=%.3f mean_us_per_frame=%.3f "
        "median_us_per_frame=%.3f counter_sum=%ld\n",
        mode.c_str(), nodes, frames, total / 1000, total / frames, Median(samples), sum);
    return 0;
}

// ---------------------------------------------------------------- traffic

constexpr float kLaneWidth = 3.5f;  // m
constexpr float kBehind = 15, kAhead = 150;
constexpr float kLook = 30;                        // m of look-ahead from the front bumper
constexpr float kBumperGap = 0.1f;                 // m between the bumper and the look-ahead's start
constexpr float kPlayerSpeed = 30;                 // m/s
constexpr float kCruiseMin = 16, kCruiseMax = 26;  // m/s
constexpr int kPlayerLayer = 11;                   // collides with nothing
constexpr int kCarLayer = 8;

// The peer's player: a kinematic body driving along +z at 30 m/s, only the pool's reference.
class BenchPlayer : public eng::Component {
public:
    void FixedUpdate() override {
        glm::vec3 p = transform().position();
        p.z += kPlayerSpeed * float(eng::Time::fixedDeltaTime());
        transform().setPosition(p);
    }
};

// A ray look-ahead in place of the car's trigger box: one ray per car from its front bumper,
// run before the cars' own FixedUpdate; the gap it finds is what the trigger would have given.
class RayLookAhead : public eng::Component {
public:
    std::vector<KDX_TrafficCarController*> cars;
    std::uint32_t mask = 1u << kCarLayer;
    void FixedUpdate() override {
        eng::RaycastHit hit;
        for (KDX_TrafficCarController* car : cars) {
            if (!car->gameObject().activeInHierarchy()) continue;
            const eng::BoxCollider* body = car->bodyCollider.get();
            const float half = body->size.z * 0.5f;
            const glm::vec3 p = car->transform().position();
            const glm::vec3 from = p + glm::vec3(0, body->center.y, half + kBumperGap);
            if (eng::Physics::Raycast(from, car->transform().forward(), &hit, kLook, mask,
                                      eng::QueryTriggerInteraction::Ignore))
                car->distance = hit.distance + kBumperGap + 2 * half;  // centre to centre, as the box gives
        }
    }
};

// Counts the pool's recycles of its car; with no car logic it also gives the recycled car a new
// cruise speed to coast at, as the peer's pool does.
class Recycled : public eng::Component {
public:
    int count = 0;
    bool coast = false;
    Recycled() {
        Answer("OnReAligned", [this] {
            ++count;
            if (coast)
                if (auto* rb = GetComponent<eng::Rigidbody>())
                    rb->setVelocity({0, 0, eng::Random::range(kCruiseMin, kCruiseMax)});
        });
    }
};

int RunTraffic(const Args& args) {
    const int count = args.Int("cars", 60), steps = args.Int("steps", 3000), lanes = args.Int("lanes", 6);
    const bool ray = args.Str("look", "area") == "ray";
    const bool logic = args.Str("logic", "car") == "car";
    std::mt19937 rng(std::uint32_t(args.Int("seed", 12345)));
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };

    eng::EngineConfig config;
    config.contentDir = content::DefaultContentDir();
    config.seed = std::uint64_t(args.Int("seed", 12345));
    eng::Engine engine(config);
    content::RegisterAssetTypes(engine);
    std::vector<KDX_TrafficCarController*> cars;
    KDX_TrafficPooling* pool = nullptr;
    eng::GameObject* player = nullptr;
    auto laneX = [lanes](int lane) { return (float(lane) - float(lanes - 1) * 0.5f) * kLaneWidth; };

    engine.AddSceneToBuild("peer", [&](eng::Scene& s) {
        // The layers as the highway scene names and pairs them.
        eng::LayerTable& layers = eng::Engine::Current().layers();
        const KDX_Properties* props = KDX_Properties::Instance();
        layers.SetName(kCarLayer, props ? props->trafficCarsLayer : "TrafficCar");
        layers.SetName(content::kTrafficVolumeLayer, content::kTrafficVolumeLayerName);
        layers.SetName(content::kRoadLayer, content::kRoadLayerName);
        layers.SetCollides(kCarLayer, content::kRoadLayer, false);
        layers.SetCollides(content::kTrafficVolumeLayer, content::kRoadLayer, false);
        layers.SetCollides(content::kTrafficVolumeLayer, content::kTrafficVolumeLayer, false);
        for (int l = 0; l < eng::LayerTable::kCount; ++l) layers.SetCollides(kPlayerLayer, l, false);

        eng::GameObject& road = s.CreateGameObject("Road");
        road.setLayer(content::kRoadLayer);
        road.transform().setPosition({0, -0.5f, 5000});
        road.AddComponent<eng::BoxCollider>().size = {float(lanes) * kLaneWidth + 20, 1, 12000};

        player = &s.CreateGameObject("Player");
        player->setTag("Player");
        player->setLayer(kPlayerLayer);
        player->transform().setPosition({laneX(1), 1.5f, 0});
        player->AddComponent<eng::BoxCollider>().size = {2.5f, 3, 12};
        player->AddComponent<eng::Rigidbody>().isKinematic = true;
        player->AddComponent<BenchPlayer>();

        RayLookAhead* look =
            ray && logic ? &s.CreateGameObject("RayLookAhead").AddComponent<RayLookAhead>() : nullptr;
        pool = &s.CreateGameObject("KDX_TrafficPooling").AddComponent<KDX_TrafficPooling>();
        for (int lane = 0; lane < lanes; ++lane) {
            eng::GameObject& marker = s.CreateGameObject("line");
            marker.transform().setPosition({laneX(lane), 0, 0});
            pool->lines.emplace_back(&marker.transform());
        }
        // The highway's first template is the car: 1.8 × 1.4 × 4.4 m, 1,200 kg.
        eng::GameObject& placed = eng::Instantiate(content::HighwayTrafficTemplates().front().prefab,
                                                   {0, 0, -500}, glm::quat(1, 0, 0, 0));
        placed.SetActive(false);
        pool->trafficCars.push_back({&placed, count});
        pool->CreateTraffic();
        for (const auto& ref : pool->_trafficCars) cars.push_back(ref.get());
        for (KDX_TrafficCarController* car : cars) {
            car->gameObject().AddComponent<Recycled>().coast = !logic;
            if (look) look->cars.push_back(car);
        }
        pool->playerVehicle = &player->transform();
    });
    engine.LoadSceneNow(engine.BuildIndexOf("peer"));

    // The peer's start: 10 cars a lane (for 60 cars and 6 lanes), evenly spaced from 10 m behind
    // the player to 145 m ahead, ±1 m; cruise speeds 16–26 m/s.
    const int perLane = std::max(1, (count + lanes - 1) / lanes);
    const float spacing = (kAhead - 5 + kBehind) / float(perLane);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        KDX_TrafficCarController* car = cars[i];
        const int lane = int(i) % lanes, slot = int(i) / lanes;
        eng::GameObject& go = car->gameObject();
        go.SetActive(true);  // the car wakes: its look-ahead box is built now
        const eng::BoxCollider* body = car->bodyCollider.get();
        if (eng::BoxCollider* t = car->triggerCollider.get()) {
            // The peer's box: 2.0 × 1.4 × 30 m from just ahead of the front bumper.
            t->size = {2.0f, body->size.y, kLook};
            t->center = {0, 0, body->size.z * 0.5f + kBumperGap + kLook * 0.5f};
            if (ray || !logic) t->gameObject().SetActive(false);
        }
        const float z = -kBehind + 5 + float(slot) * spacing + uniform(-1, 1);
        go.transform().SetPositionAndRotation({laneX(lane), go.transform().position().y, z},
                                              glm::quat(1, 0, 0, 0));
        car->currentLine = lane;
        // The pool draws a run's top speed from [base, 1.5 × base): 16–24 m/s here.
        car->_maximumSpeed = kCruiseMin;
        go.SendMessage("OnReAligned");
        eng::Rigidbody* rb = car->rigid.get();
        if (logic) {
            car->maximumSpeed = uniform(kCruiseMin, kCruiseMax);
        } else {
            car->setEnabled(false);  // no car logic: the boxes coast, undamped
            rb->drag = 0;
        }
        rb->setVelocity({0, 0, uniform(kCruiseMin, kCruiseMax)});
    }
    engine.Frame(kStep);  // set-up frame, not counted

    for (KDX_TrafficCarController* car : cars) car->GetComponent<Recycled>()->count = 0;
    // The pool hides a recycled car that lands on another until the player has passed it: count
    // the cars that really drive.
    long activeSum = 0;
    std::vector<double> samples;
    const double total = TimeFrames(steps, samples, [&] {
        engine.Frame(kStep);
        for (KDX_TrafficCarController* car : cars) activeSum += car->gameObject().activeSelf();
    });
    int recycles = 0;
    for (KDX_TrafficCarController* car : cars) recycles += car->GetComponent<Recycled>()->count;

    const float pz = player->transform().position().z;
    int inWindow = 0, offRoad = 0, active = 0;
    double speedSum = 0;
    for (KDX_TrafficCarController* car : cars) {
        const eng::Transform& t = car->transform();
        if (!car->gameObject().activeSelf()) continue;
        ++active;
        const float dz = t.position().z - pz;
        inWindow += dz >= -kBehind && dz <= kAhead;
        speedSum += car->rigid->velocity().z;
        offRoad += std::abs(t.position().y) > 0.5f || std::abs(t.position().x) > float(lanes) * kLaneWidth;
    }
    std::vector<const eng::Rigidbody*> bodies;
    for (KDX_TrafficCarController* car : cars) bodies.push_back(car->rigid.get());
    std::printf(
        "RESULT bench=traffic cars=%d lanes=%d steps=%d look=%s logic=%s total_ms=%.3f mean_us_per_step=%.3f "
        "median_us_per_step=%.3f recycles=%d mean_cars_active=%.1f player_z=%.1f cars_active=%d "
        "cars_in_window=%d mean_car_speed=%.2f cars_off_road=%d state=%016llx\n",
        count, lanes, steps, ray ? "ray" : "area", logic ? "car" : "none", total / 1000, total / steps,
        Median(samples), recycles, double(activeSum) / steps, pz, active, inWindow,
        active ? speedSum / active : 0.0, offRoad, static_cast<unsigned long long>(EndState(bodies)));
    return 0;
}

// ---------------------------------------------------------------- vehicle

int RunVehicle(const Args& args) {
    const int count = args.Int("vehicles", 1), steps = args.Int("steps", 3000);
    constexpr float kMass = 1500, kRadius = 0.4f, kTravel = 0.3f;
    constexpr float kStiffness = 40, kDamping = 0.88f;  // per kg of chassis, as the peer's wheel has them
    constexpr float kEngineForce = 400;                 // N per driven wheel
    eng::Engine engine;
    eng::GameObject& ground = eng::GameObject::Create("Plane");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.AddComponent<eng::BoxCollider>().size = {100000, 1, 100000};
    std::vector<eng::Rigidbody*> bodies;
    for (int i = 0; i < count; ++i) {
        eng::GameObject& car = eng::GameObject::Create("Vehicle");
        car.transform().setPosition({float(i) * 6, 0.6f, 0});
        auto& box = car.AddComponent<eng::BoxCollider>();
        box.size = {1.8f, 1.0f, 4.4f};
        box.center = {0, 0.5f, 0};
        auto& rb = car.AddComponent<eng::Rigidbody>();
        rb.mass = kMass;
        rb.drag = 0;
        rb.angularDrag = 0;
        bodies.push_back(&rb);
        for (float z : {1.4f, -1.4f})
            for (float x : {0.8f, -0.8f}) {
                eng::GameObject& w = eng::GameObject::Create("Wheel");
                w.transform().SetParent(&car.transform(), false);
                w.transform().setLocalPosition({x, 0.3f, z});
                auto& wc = w.AddComponent<eng::WheelCollider>();
                wc.radius = kRadius;
                wc.suspensionDistance = kTravel;
                wc.suspensionSpring.spring = kStiffness * kMass;
                wc.suspensionSpring.damper = kDamping * kMass;
                if (z < 0) wc.motorTorque = kEngineForce * kRadius;
            }
    }
    eng::PhysicsWorld::Of(engine);
    engine.Frame(kStep);
    std::vector<double> samples;
    const double total = TimeFrames(steps, samples, [&] { engine.Frame(kStep); });
    std::printf(
        "RESULT bench=vehicle vehicles=%d steps=%d total_ms=%.3f mean_us_per_step=%.3f "
        "median_us_per_step=%.3f",
        count, steps, total / 1000, total / steps, Median(samples));
    if (!bodies.empty())
        std::printf(" v0_speed=%.2f v0_z=%.1f v0_y=%.3f", glm::length(bodies[0]->velocity()),
                    bodies[0]->transform().position().z, bodies[0]->transform().position().y);
    std::printf(" state=%016llx\n",
                static_cast<unsigned long long>(EndState({bodies.begin(), bodies.end()})));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s dispatch|traffic|vehicle [key=value ...]\n", argv[0]);
        return 2;
    }
    Args args;
    for (int i = 2; i < argc; ++i) {
        std::string word = argv[i];
        const auto eq = word.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "not key=value: %s\n", word.c_str());
            return 2;
        }
        args.values[word.substr(0, eq)] = word.substr(eq + 1);
    }
    const std::string what = argv[1];
    if (what == "dispatch") return RunDispatch(args);
    if (what == "traffic") return RunTraffic(args);
    if (what == "vehicle") return RunVehicle(args);
    std::fprintf(stderr, "unknown workload: %s\n", what.c_str());
    return 2;
}
