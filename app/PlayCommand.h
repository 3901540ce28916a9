#pragma once
// `towline play`: the autopilot plays a career level (or all of them) or drives a free-roam map,
// headless and as fast as it goes, or in the window, and prints how it went.
#include <cstdint>
#include <optional>
#include <string>

#include "app/GameApp.h"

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
};

inline constexpr int kCareerLevels = 15;

int RunPlay(const WorldOptions& world, const PlayArgs& args);

}  // namespace app
