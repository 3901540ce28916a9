// Settings store costs the game pays: reads and writes every frame, and the save of a busy moment.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/services/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// A store in a temporary folder with as many keys as a played-in save holds.
class StoreFixture {
public:
    StoreFixture() {
        std::string pattern = (fs::temp_directory_path() / "bench-settings-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer, and the path is read back only afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        store_.emplace(dir_ / "settings.db");
        for (int i = 0; i < 300; ++i) store_->setInt("Level" + std::to_string(i) + "Stars", i % 4);
        store_->setInt("TotalCoins", 250);
        // Writes the 301 keys out before any timed loop starts.
        store_->save();
    }
    ~StoreFixture() {
        // The store goes first: left to member destruction, it would outlive the folder removed on
        // the next line.
        store_.reset();
        fs::remove_all(dir_);
    }
    eng::SettingsStore& store() { return *store_; }

private:
    fs::path dir_;
    // Optional because the path exists only once the constructor body has made the folder.
    std::optional<eng::SettingsStore> store_;
};

void BM_GetIntHot(benchmark::State& state) {
    StoreFixture f;
    for (auto _ : state) benchmark::DoNotOptimize(f.store().getInt("TotalCoins"));
}
BENCHMARK(BM_GetIntHot);

void BM_GetIntMissing(benchmark::State& state) {
    StoreFixture f;
    // The fixture never writes this key, so each lookup misses.
    for (auto _ : state) benchmark::DoNotOptimize(f.store().getInt("NeverWritten", 7));
}
BENCHMARK(BM_GetIntMissing);

void BM_SetIntHot(benchmark::State& state) {
    StoreFixture f;
    int coins = 0;
    // Counting up makes each write differ from the stored value, the first replacing 250 with 1.
    for (auto _ : state) f.store().setInt("TotalCoins", ++coins);
    benchmark::DoNotOptimize(f.store().dirty());
}
BENCHMARK(BM_SetIntHot);

void BM_Save100Dirty(benchmark::State& state) {
    StoreFixture f;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // Adding the round changes all 100 values every time: Level5Stars goes from 1 to 6, then
        // 7.
        for (int i = 0; i < 100; ++i) f.store().setInt("Level" + std::to_string(i) + "Stars", round + i);
        state.ResumeTiming();
        if (!f.store().save()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_Save100Dirty)->Unit(benchmark::kMicrosecond);

}  // namespace
