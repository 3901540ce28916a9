// A match headless: the gameplay scene with the pickup truck driving circles on the ground, the
// HUD loop, the chase camera and the physics steps all in. Reports the median frame time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "content/Content.h"
#include "content/prefabs/Prefabs.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/shell/PrefKeys.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kWarmUpFrames = 120;

void BM_GameplayFrameDriving(benchmark::State& state) {
    eng::EngineConfig config;
    config.contentDir = content::DefaultContentDir();
    eng::Engine engine(config);
    engine.AddSystem<eng::RenderSystem>(
        std::make_unique<eng::RenderSystem>());  // the null back end, as headless
    content::RegisterContent(engine);
    content::RegisterDrivableVehicles(engine);
    engine.AddSceneToBuild("match", content::BuildGameplayScene);
    eng::Prefs::setInt(keys::kModeSelection, 1);
    eng::Prefs::setInt(keys::kLevelIndex, 7);
    engine.LoadSceneNow(engine.BuildIndexOf("match"));
    // The level's truck waits for the start button and the drive gear, as a player finds it.
    engine.RunFrames(60, kFrame);
    if (eng::GameObject* start = engine.FindByName("startenginebutton"))
        if (auto* button = start->GetComponent<eng::Button>()) button->Click();
    engine.RunFrames(2, kFrame);
    if (eng::GameObject* gear = engine.FindByName("gearSlider"))
        if (auto* slider = gear->GetComponent<eng::Slider>()) slider->setValue(0);
    engine.input().SetAxis("Vertical", 1);
    engine.input().SetAxis("Horizontal", 0.35f);  // circles, so the truck stays on the ground
    engine.RunFrames(kWarmUpFrames, kFrame);

    std::vector<double> frames;
    frames.reserve(1 << 16);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(kFrame);
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(frames.begin(), frames.begin() + std::ptrdiff_t(frames.size() / 2), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    auto* player = engine.FindObjectOfType<KDX_PlayerHandler>();
    state.counters["kmh"] = player ? player->speed : -1;
}
BENCHMARK(BM_GameplayFrameDriving)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
