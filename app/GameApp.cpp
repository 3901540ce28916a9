#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/ScriptRunner.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/ads/AdNetwork.h"
#include "engine/services/Application.h"
#include "engine/services/DeviceProfile.h"
#include "game/ads/AdsObject.h"

namespace app {

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "towline";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "towline";
    return std::filesystem::current_path() / ".towline";
}

std::filesystem::path PrepareDataDir(const WorldOptions& world) {
    std::filesystem::path dir =
        world.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(world.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir))
        throw std::runtime_error("cannot create the data folder " + dir.string() +
                                 (ec ? ": " + ec.message() : ""));
    return dir;
}

std::unique_ptr<eng::Engine> CreateGameEngine(const WorldOptions& world) {
    eng::EngineConfig config;
    config.dataDir = PrepareDataDir(world);
    config.contentDir = content::DefaultContentDir();
    config.seed = world.seed;
    auto engine = std::make_unique<eng::Engine>(config);
    content::RegisterContent(*engine);
    if (!world.device.empty()) eng::DeviceProfile::set(eng::DeviceProfile::LoadFile(world.device));
    if (!world.remoteConfig.empty()) eng::RemoteConfig::Get().SetSourceFile(world.remoteConfig);
    if (!world.adsConfig.empty()) eng::ads::AdNetwork::Install(*engine, eng::ads::AdNetworkConfig::Load(world.adsConfig));
    SetAdsTestPanelAtStart(world.adsTestPanel);
    return engine;
}

int RunGame(const WorldOptions& world, const RunOptions& run) {
    eng::Log::setEcho(world.log);
    std::unique_ptr<ScriptRunner> script;
    if (!run.script.empty()) {
        std::string error;
        script = ScriptRunner::FromFile(run.script, error);
        if (!script) {
            std::fprintf(stderr, "towline: %s\n", error.c_str());
            return 2;
        }
    }
    if (!run.headless) std::fprintf(stderr, "towline: no window front end in this build; running headless\n");

    std::unique_ptr<eng::Engine> engine;
    try {
        engine = CreateGameEngine(world);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "towline: %s\n", ex.what());
        return 2;
    }
    eng::Application::setHeadless(true);
    if (script) script->Attach(*engine);

    engine->LoadSceneNow(content::kStartupScene);
    long frame = 0;
    int exitCode = 0;
    while (!engine->quitRequested()) {
        if (run.frames && frame >= *run.frames) break;
        if (run.seconds && engine->time().unscaledTime >= *run.seconds - 1e-9) break;
        engine->Frame(run.frameTime);
        ++frame;
        if (script) {
            ScriptRunner::Status st = script->Tick();
            if (st == ScriptRunner::Status::Failed) {
                std::fprintf(stderr, "towline: %s\n", script->failure().c_str());
                exitCode = 1;
                break;
            }
            if (st == ScriptRunner::Status::Finished) break;
        }
    }
    engine->Quit();
    return exitCode;
}

}  // namespace app
