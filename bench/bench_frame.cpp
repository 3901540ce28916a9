// Per-frame dispatch through the engine's own frame loop.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

class Ticker : public eng::Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

class Idle : public eng::Component {};

constexpr int kObjects = 10000;
constexpr int kFrames = 1000;

// 10,000 objects with one Update each, 1,000 frames: time per Update call.
void BM_UpdateDispatch(benchmark::State& state) {
    eng::Engine engine;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < kObjects; ++i) tickers.push_back(&eng::GameObject::Create("T").AddComponent<Ticker>());
    engine.Frame(1.0 / 60);  // Start runs once
    for (auto _ : state) engine.RunFrames(kFrames, 1.0 / 60);
    long calls = long(state.iterations()) * kObjects * kFrames;
    state.counters["s_per_update"] =
        benchmark::Counter(double(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(tickers[0]->ticks);
}
BENCHMARK(BM_UpdateDispatch)->Unit(benchmark::kMillisecond);

// The same frames with 10,000 objects whose components override nothing, and with none at all.
void BM_FramesWithIdleObjects(benchmark::State& state) {
    eng::Engine engine;
    for (int i = 0; i < state.range(0); ++i) eng::GameObject::Create("I").AddComponent<Idle>();
    engine.Frame(1.0 / 60);
    for (auto _ : state) engine.RunFrames(kFrames, 1.0 / 60);
    state.counters["s_per_frame"] = benchmark::Counter(double(state.iterations()) * kFrames,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramesWithIdleObjects)->Arg(0)->Arg(kObjects)->Unit(benchmark::kMillisecond);

}  // namespace
