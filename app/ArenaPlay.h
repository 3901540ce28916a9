#pragma once
// One autopilot match in the arena, from the choice the main menu stores to the win or the game
// over: used by `towline play --mode arena`, the tests and the benchmarks.
#include <string>

#include "content/autopilot/AutopilotRun.h"

namespace eng {
class Engine;
}

namespace app {

struct ArenaOutcome {
    std::string result;  // "win" (the win panel is up) or "fail" (game over, or time ran out)
    double time = 0;     // s of game time from the scene load to the end
    int knockedOut = 0;  // AI cars out of the match
    int aiCars = 0;      // AI cars spawned
    std::string reason;  // why a run could not be played; empty otherwise
    int coins = 0;           // change of the stored coins
    std::string replayFile;  // where the run's replay was filed, when it was
    bool ranOut = false;     // a replay's input ended before the run did
};

struct ArenaRun {
    bool night = false;
    int vehicle = 0;
    double seconds = 180;  // s of game time at most
    bool skipIntro = true;
};

// Stores the vehicle and the arena scene as the menu does, loads the scene on `engine` (which has
// the game's content registered) and lets the autopilot play until the match is won or lost, or
// `run.seconds` of game time pass.
// With Driver::Replay the input already set on the engine drives instead of the autopilot.
ArenaOutcome PlayArena(eng::Engine& engine, const ArenaRun& run,
                       const content::FrameStep& step = content::HeadlessFrames(),
                       content::Driver driver = content::Driver::Autopilot);

// The line `towline play` prints for a match.
std::string DescribeArena(const ArenaOutcome& o);

}  // namespace app
