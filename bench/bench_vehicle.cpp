// The cost of one ray-cast car per physics step: four wheels with a constant engine force on a
// flat plane, 3,000 steps.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace {

// At 0.02 s a step, the 3,000 steps of one iteration cover 60 s of simulated driving.
constexpr double kStep = 0.02;
constexpr int kSteps = 3000;

// The engine is the first member, so it exists before the constructor body creates objects and is
// destroyed last. The body and wheel pointers are borrowed, valid only while the engine keeps
// those components.
struct OneCar {
    std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
    eng::Rigidbody* body = nullptr;
    std::vector<eng::WheelCollider*> wheels;

    OneCar() {
        auto& ground = eng::GameObject::Create("Plane");
        // The box is 1 m thick, so a centre at -0.5 puts its top face at y = 0.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.AddComponent<eng::BoxCollider>().size = {100000, 1, 100000};
        auto& car = eng::GameObject::Create("Car");
        car.transform().setPosition({0, 0.7f, 0});
        auto& box = car.AddComponent<eng::BoxCollider>();
        box.size = {1.8f, 1.0f, 4.2f};
        box.center = {0, 0.5f, 0};
        body = &car.AddComponent<eng::Rigidbody>();
        body->mass = 1500;
        for (float z : {1.3f, -1.3f})
            for (float x : {-0.8f, 0.8f}) {
                auto& w = eng::GameObject::Create("Wheel");
                w.transform().SetParent(&car.transform(), false);
                w.transform().setLocalPosition({x, 0, z});
                auto& wc = w.AddComponent<eng::WheelCollider>();
                wc.radius = 0.4f;
                wc.motorTorque = 400;  // 1,000 N of push per wheel
                wheels.push_back(&wc);
            }
        // Stepping once here keeps any first-step work out of the measured loop.
        world().Step(kStep);
    }
    eng::PhysicsWorld& world() { return eng::PhysicsWorld::Of(*engine); }
};

void BM_RaycastCar3000Steps(benchmark::State& state) {
    double total = 0;
    // Each iteration builds a fresh car, so every run starts from the same state; building and
    // tearing down fall outside the two clock readings.
    for (auto _ : state) {
        OneCar car;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) car.world().Step(kStep);
        auto t1 = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        total += s;
        state.SetIterationTime(s);
        benchmark::DoNotOptimize(car.body->velocity());
    }
    // Total seconds over all steps, in microseconds: one iteration of 0.03 s gives 0.03 / 3000 *
    // 1e6 = 10.
    state.counters["us_per_step"] = total / double(state.iterations() * kSteps) * 1e6;
}
// Manual time makes the library report the values passed to SetIterationTime instead of its own
// clock around the loop body.
BENCHMARK(BM_RaycastCar3000Steps)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
