#include "app/GameApp.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/AdsTestPanelWindow.h"
#include "app/FrontEndSteps.h"
#include "app/ScriptRunner.h"
#include "content/Content.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/sdl/SdlAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/WindowSystem.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/ads/AdNetwork.h"
#include "engine/services/Application.h"
#include "engine/services/DeviceProfile.h"
#include "engine/services/Prefs.h"
#include "engine/services/SettingsStore.h"
#include "game/ads/AdsObject.h"
#include "game/replay/ShowMeHow.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/SaveProblemNotice.h"
#include "game/util/MySafeArea.h"

extern char** environ;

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
    MySafeArea::Sim = MySafeArea::SimDeviceFromName(world.simulatePhone.c_str());
    eng::EnsureSdkSystems(*engine);
    if (!world.remoteConfig.empty()) eng::RemoteConfig::Get().SetSourceFile(world.remoteConfig);
    if (!world.adsConfig.empty())
        eng::ads::AdNetwork::Install(*engine, eng::ads::AdNetworkConfig::Load(world.adsConfig));
    SetAdsTestPanelAtStart(world.adsTestPanel);
    // The graphics level the player chose last time, or the one asked for now (kept as the
    // player's choice, so the game's own reads of "Quality" agree with what is drawn).
    if (!world.quality.empty()) {
        const int asked = eng::QualitySettings::LevelFromName(world.quality);
        if (asked < 0) throw std::runtime_error("unknown quality level '" + world.quality + "'");
        eng::Prefs::setInt(::keys::kQuality, asked);
    }
    eng::QualitySettings::SetQualityLevel(eng::Prefs::getInt(::keys::kQuality, ::keys::kQualityDefault));
    return engine;
}

namespace {

// "Show me how": the autopilot's run of a level, made by this very program in the background
// (`towline play ... --record FILE`) so the game goes on meanwhile. Nothing of the player's goes
// into the command line but numbers and the game's own data folder.
void MakeGuideInBackground(int level, int vehicle, const std::filesystem::path& out) {
    std::error_code ec;
    std::filesystem::create_directories(out.parent_path(), ec);
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec || exe.empty()) {
        eng::Log::warning("show me how: cannot find the game's own program");
        return;
    }
    // Written aside and moved into place when whole, so the game never reads half a file.
    const std::string part = out.string() + ".making";
    const std::string levelArg = std::to_string(level), vehicleArg = std::to_string(vehicle);
    std::vector<std::string> args = {exe,      "play",      "--mode",   "career",   "--level",
                                     levelArg, "--vehicle", vehicleArg, "--record", part};
    std::thread([args, part, out] {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0) return;
        int status = 0;
        waitpid(pid, &status, 0);
        std::error_code ec;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) std::filesystem::rename(part, out, ec);
        std::filesystem::remove(part, ec);
    }).detach();
}

// The frame rate the game asks for when it sets none.
constexpr int kDefaultFrameRate = 60;
// A minimised window keeps the game alive at this rate.
constexpr int kMinimisedFrameRate = 10;

// Hands a web address to the desktop's opener, without a shell in between.
void OpenWithDesktop(const std::string& url) {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        eng::Log::warning("OpenURL: no desktop opener for " + url);
        return;
    }
    // Reap it in the background so that no zombie stays behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

// Installs the window and sound, or the null back ends; returns whether a window is open.
bool InstallFrontEnd(eng::Engine& engine, bool headless) {
    if (!headless) {
        std::string why;
        auto window = eng::WindowSystem::Create(engine, {}, why);
        if (window) {
            engine.AddSystem<eng::RenderSystem>(std::move(window));
            eng::Application::setHeadless(false);
            eng::Application::setUrlOpener(OpenWithDesktop);
            if (auto sound = eng::SdlAudio::Create(engine, why)) {
                eng::AudioSource::setBackend(sound.get());
                engine.AddSystem<eng::SdlAudio>(std::move(sound));
            } else {
                std::fprintf(stderr, "towline: %s; playing without sound\n", why.c_str());
            }
            return true;
        }
        std::fprintf(stderr, "towline: %s; running headless\n", why.c_str());
    }
    engine.AddSystem<eng::RenderSystem>(std::make_unique<eng::RenderSystem>());
    eng::Application::setHeadless(true);
    return false;
}

}  // namespace

int RunGame(const WorldOptions& world, const RunOptions& run) {
    eng::Log::setEcho(world.log);
    RegisterFrontEndSteps();
    std::unique_ptr<ScriptRunner> script;
    if (!run.script.empty()) {
        std::string error;
        script = ScriptRunner::FromFile(run.script, error);
        if (!script) {
            std::fprintf(stderr, "towline: %s\n", error.c_str());
            return 2;
        }
    }

    std::unique_ptr<eng::Engine> engine;
    try {
        engine = CreateGameEngine(world);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "towline: %s\n", ex.what());
        return 2;
    }
    ShowMeHow::guideMaker() = MakeGuideInBackground;
    bool windowed = InstallFrontEnd(*engine, run.headless);
    // The ads debug panel (F9 or --ads-test-panel) gets a window of its own over the game.
    if (windowed) AdsTestPanelWindow::Install(*engine);
    eng::HttpRequest::setNetworkAllowed(run.network || (windowed && run.script.empty() && !run.screenshotAt));
    auto* window = dynamic_cast<eng::WindowSystem*>(eng::RenderSystem::Of(*engine));
    if (run.screenshotAt && !windowed)
        std::fprintf(stderr, "towline: no window, so no screenshot is written to %s\n",
                     run.screenshotFile.c_str());
    if (script) script->Attach(*engine);

    engine->LoadSceneNow(content::kStartupScene);
    // A save that cannot be written is told to the player once; headless, the store's log error does.
    if (windowed && !engine->settings().problem().empty()) {
        eng::GameObject& notice = engine->activeScene().CreateGameObject("SaveProblemNotice");
        notice.AddComponent<SaveProblemNotice>();
        eng::DontDestroyOnLoad(notice);
    }
    long frame = 0;
    int exitCode = 0;
    bool shotRequested = false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    while (!engine->quitRequested()) {
        if (run.frames && frame >= *run.frames) break;
        if (run.seconds && engine->time().unscaledTime >= *run.seconds - 1e-9) break;
        Clock::time_point frameStart = Clock::now();
        if (windowed) {
            // The window runs on the real clock, at the frame rate the game asks for.
            double dt = std::chrono::duration<double>(frameStart - last).count();
            last = frameStart;
            engine->Frame(frame == 0 ? run.frameTime : dt);
        } else {
            engine->Frame(run.frameTime);
        }
        ++frame;
        if (run.screenshotAt && engine->time().unscaledTime >= *run.screenshotAt - 1e-9) {
            eng::RenderSystem* rs = eng::RenderSystem::Of(*engine);
            if (!windowed) break;
            if (!shotRequested) {
                rs->RequestScreenshot(run.screenshotFile);
                shotRequested = true;
            } else if (!rs->screenshotPending()) {
                if (!rs->screenshotError().empty()) {
                    std::fprintf(stderr, "towline: %s\n", rs->screenshotError().c_str());
                    exitCode = 1;
                }
                break;
            }
        }
        if (script) {
            ScriptRunner::Status st = script->Tick();
            if (st == ScriptRunner::Status::Failed) {
                std::fprintf(stderr, "towline: %s\n", script->failure().c_str());
                exitCode = 1;
                break;
            }
            if (st == ScriptRunner::Status::Finished) break;
        }
        if (windowed) {
            int fps = eng::Application::targetFrameRate();
            if (fps <= 0) fps = kDefaultFrameRate;
            if (window && window->minimised()) fps = std::min(fps, kMinimisedFrameRate);
            std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(1.0 / fps)));
        }
    }
    engine->Quit();
    eng::AudioSource::setBackend(nullptr);
    engine.reset();
    if (windowed) eng::ShutdownPlatform();
    return exitCode;
}

}  // namespace app
