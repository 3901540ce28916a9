#pragma once
// Sets up an engine for the game and runs its frame loop.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace eng {
class Engine;
}

namespace app {

// The options that choose the world; every subcommand takes them.
struct WorldOptions {
    std::string dataDir;  // empty: under the user's data home
    std::uint64_t seed = 1;
    bool log = false;
    std::string device;         // device profile file; empty: the shipped default
    std::string remoteConfig;   // file the remote-config client fetches from; empty: none
    std::string adsConfig;      // ad network behaviour file; empty: content/data/ads/network.json
    bool adsTestPanel = false;  // open the ads debug panel at start
    std::string quality;        // "low", "medium" or "high" (or 0..2); empty: the stored "Quality"
};

struct RunOptions {
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::string script;
    double frameTime = 1.0 / 60.0;  // headless frame clock
    // --screenshot-at: after this many seconds of frame clock, write a PNG of the window and quit.
    std::optional<double> screenshotAt;
    std::string screenshotFile;
};

// $XDG_DATA_HOME/towline, or ~/.local/share/towline.
std::filesystem::path DefaultDataDir();
// Resolves and creates the data folder; throws std::runtime_error with a readable reason.
std::filesystem::path PrepareDataDir(const WorldOptions& world);
// An engine with the game's content registered, not yet in any scene.
std::unique_ptr<eng::Engine> CreateGameEngine(const WorldOptions& world);

// Runs the game from build position 0; returns the process exit code.
int RunGame(const WorldOptions& world, const RunOptions& run);

}  // namespace app
