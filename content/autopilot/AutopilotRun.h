#pragma once
// One autopilot run of a career level or a free-roam map, from the stored choice the main menu
// makes to the level's end: used by `towline play`, the tests and the benchmark.
#include <functional>
#include <optional>
#include <string>

#include "content/scenes/CareerLevels.h"
#include "content/scenes/FreeRoamMaps.h"

namespace eng {
class Engine;
}

namespace content {

struct PlayOutcome {
    std::string result;      // "win" or "fail" for a level, "done" or "fail" for a map
    double time = 0;         // s of game time from the scene load to the end
    int coins = 0;           // change of the stored "PlayerCoins"
    std::string reason;      // why a run failed; empty otherwise
    std::string title;       // the level's or map's title, when it has a file
    float parTime = 0;       // the level's par time, when it sets one
    std::string replayFile;  // where the run's replay was filed, when it was
    bool ranOut = false;     // a replay's input ended before the run did
};

// Who drives the run: the autopilot, or a replay's input already set on the engine (then nothing
// is added to the scene that drives, and the run ends when the level does or the input runs out).
enum class Driver { Autopilot, Replay };

// Runs one frame of a run; returning false stops the run (a window closed).
using FrameStep = std::function<bool(eng::Engine&)>;
inline constexpr double kPlayFrame = 1.0 / 60.0;  // s of frame clock per headless frame
FrameStep HeadlessFrames(double frameSeconds = kPlayFrame);

// "win" or "fail" once the level has ended, by the panel it put up (the win panel; the game-over
// panel or the overheat panel for a fail); empty while it is being played.
std::string LevelOutcome(eng::Engine& engine);

// Stores what the main menu stores for the choice (mode, level or map, vehicle, the scene), loads
// the gameplay scene on `engine` (which has the game's content registered) and lets the
// autopilot drive until the level ends, the map's route is driven, or `timeout` game seconds pass.
PlayOutcome PlayCareerLevel(eng::Engine& engine, int level, int vehicle, double timeout,
                            const FrameStep& step = HeadlessFrames(), Driver driver = Driver::Autopilot);
PlayOutcome PlayFreeRoamMap(eng::Engine& engine, int map, int vehicle, double timeout,
                            const FrameStep& step = HeadlessFrames(), Driver driver = Driver::Autopilot);

}  // namespace content
