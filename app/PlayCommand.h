#pragma once
// `towline play`: the autopilot plays a career level (or all of them) or drives a free-roam map,
// headless and as fast as it goes, or in the window, and prints how it went.
#include <cstdint>
#include <optional>
#include <string>

#include "app/GameApp.h"
#include "content/autopilot/AutopilotRun.h"

namespace app {

struct PlayArgs {
    std::string mode = "career";  // career | freeroam | highway | arena
    std::optional<int> level;     // career: 0..14
    bool all = false;             // career: every level
    std::optional<int> map;       // freeroam: 0 offroad, 1 forest, 2 desert
    int vehicle = 0;
    bool allVehicles = false;  // career: every catalogue vehicle, a column each
    bool window = false;
    std::string expect;    // empty, or the result the run must have ("win")
    double timeout = 600;  // s of game time per level
    // highway
    bool night = false;
    double seconds = 120;                // s of game time the run lasts
    std::optional<std::uint64_t> seed;   // the run's random seed, in place of the global one
    std::optional<double> screenshotAt;  // s of game time, in the window
    std::string screenshotFile;
    bool trace = false;  // a line a second of the run on stderr
    // arena (with night, seconds and seed above)
    bool watchIntro = false;  // let the intro run its countdown instead of skipping it
    std::string record;       // a single run: where to copy its replay
};

inline constexpr int kCareerLevels = 15;

int RunPlay(const WorldOptions& world, const PlayArgs& args);

// The line a career level's or a map's run ends with ("result: win level=3 time=41.2 coins=250").
std::string DescribeOffroad(const content::PlayOutcome& o, bool career, int index);

}  // namespace app
