// Physics costs of a highway scene: a pack of traffic cars with look-ahead volumes stepping at
// 50 Hz (the contact delivery included), and a single ray cast as the wheels and near-miss
// checks make them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr double kStep = 0.02;

// Counts what stays inside its volume, as a traffic car's gap check does.
class LookAhead : public eng::Component {
public:
    int seen = 0;
    void OnTriggerStay(eng::Collider&) override { ++seen; }
};

double ThreadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double>& v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Highway {
    std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
    std::vector<eng::Rigidbody*> cars;
    std::vector<LookAhead*> volumes;

    Highway() {
        auto& ground = eng::GameObject::Create("Road");
        ground.transform().setPosition({0, -0.5f, 5000});
        ground.AddComponent<eng::BoxCollider>().size = {60, 1, 20000};
        // 60 cars in 6 lanes, 12 m apart: each volume reaches the next two cars of its lane.
        for (int i = 0; i < 60; ++i) {
            int lane = i % 6, row = i / 6;
            auto& car = eng::GameObject::Create("Car");
            car.transform().setPosition({float(lane) * 4.0f - 10.0f, 0.72f, float(row) * 12.0f});
            car.AddComponent<eng::BoxCollider>().size = {1.8f, 1.4f, 4.4f};
            auto& rb = car.AddComponent<eng::Rigidbody>();
            rb.mass = 1200;
            rb.constraints = eng::kFreezeRotation;
            cars.push_back(&rb);
            auto& volume = eng::GameObject::Create("TriggerVolume");
            volume.transform().SetParent(&car.transform(), false);
            auto& box = volume.AddComponent<eng::BoxCollider>();
            box.isTrigger = true;
            box.size = {1.76f, 1.4f, 30.0f};
            box.center = {0, 0, 2.2f + 15.0f};
            volumes.push_back(&volume.AddComponent<LookAhead>());
        }
        world().Step(kStep);
    }
    eng::PhysicsWorld& world() { return eng::PhysicsWorld::Of(*engine); }
    // What each car's FixedUpdate does: hold 20 m/s along +z.
    void Drive() {
        for (auto* rb : cars) {
            glm::vec3 v = rb->velocity();
            rb->setVelocity({0, v.y, 20});
        }
    }
};

void BM_HighwayStep60Cars(benchmark::State& state) {
    Highway h;
    std::vector<double> wall, cpu;
    wall.reserve(200000);
    cpu.reserve(200000);
    for (auto _ : state) {
        h.Drive();
        double c0 = ThreadSeconds();
        auto t0 = std::chrono::steady_clock::now();
        h.world().Step(kStep);
        auto t1 = std::chrono::steady_clock::now();
        cpu.push_back(ThreadSeconds() - c0);
        double s = std::chrono::duration<double>(t1 - t0).count();
        wall.push_back(s);
        state.SetIterationTime(s);
    }
    int seen = 0;
    for (auto* v : h.volumes) seen += v->seen;
    // The median of the thread's own CPU time is the figure to read on a busy machine.
    state.counters["median_us"] = Median(wall) * 1e6;
    state.counters["median_cpu_us"] = Median(cpu) * 1e6;
    state.counters["stays_per_step"] = double(seen) / double(std::max<std::size_t>(1, wall.size()));
}
BENCHMARK(BM_HighwayStep60Cars)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

// A near-miss check beside a car: 1.25 m sideways, hitting the car 0.6 m away.
void BM_Raycast(benchmark::State& state) {
    Highway h;
    std::uint64_t hits = 0;
    eng::RaycastHit hit;
    for (auto _ : state) {
        hits += h.world().Raycast({3.5f, 0.72f, 24}, {-1, 0, 0}, &hit, 1.25f, eng::LayerMask::kAll,
                                  eng::QueryTriggerInteraction::Ignore);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_Raycast);

void BM_RaycastDownToRoad(benchmark::State& state) {
    Highway h;
    eng::RaycastHit hit;
    for (auto _ : state) {
        bool got = h.world().Raycast({-14, 1, 40}, {0, -1, 0}, &hit, 5, eng::LayerMask::kAll,
                                     eng::QueryTriggerInteraction::Ignore);
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_RaycastDownToRoad);

}  // namespace
