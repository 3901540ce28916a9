#pragma once
// One autopilot run of the highway, from the choice the main menu stores to the end of the run:
// used by `towline play --mode highway`, the tests and the benchmarks.
#include <cstdio>
#include <string>

#include "content/autopilot/AutopilotRun.h"

namespace eng {
class Engine;
}

namespace app {

struct HighwayOutcome {
    std::string result;  // "survived", "crashed" (into traffic or off the road) or "battery" (ran flat)
    double time = 0;     // s of game time from the scene load to the end
    float distance = 0;  // m driven along the road
    int score = 0;       // the match's points
    int nearMisses = 0;
    int coins = 0;           // coin pickups collected
    int batteries = 0;       // battery pickups collected
    std::string reason;      // why a run could not be played; empty otherwise
    std::string replayFile;  // where the run's replay was filed, when it was
    bool ranOut = false;     // a replay's input ended before the run did
};

// Stores the vehicle and the highway scene as the menu does, loads the scene on `engine` (which has
// the game's content registered) and lets the autopilot drive for `seconds` of game time or until
// the match ends. With a `trace` file it writes a line a second of what the run sees (the truck,
// its battery, the traffic near it) and, at the end, what stood around the truck: a tester's
// tool for finding out why a run ended.
HighwayOutcome PlayHighway(eng::Engine& engine, bool night, int vehicle, double seconds,
                           const content::FrameStep& step = content::HeadlessFrames(),
                           std::FILE* trace = nullptr, content::Driver driver = content::Driver::Autopilot);

// The line `towline play` prints for a run.
std::string DescribeHighway(const HighwayOutcome& o);

}  // namespace app
