#pragma once
// `towline replay FILE`: plays a recorded run back, headless as fast as it goes or in the window
// at the recorded pace (times --speed), and ends with the line `towline play` printed for it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "app/GameApp.h"
#include "game/replay/ReplayFile.h"

namespace app {

struct ReplayArgs {
    std::string file;
    bool window = false;
    double speed = 1;  // in the window: 2 plays twice as fast
};

struct ReplayResult {
    int code = 0;         // as RunReplay exits
    std::string line;     // the result line, when the run was played
    std::string problem;  // why it was refused or where it went another way; empty otherwise
    bool hasPose = false;
    glm::vec3 position{0};  // the truck at the end
    glm::quat rotation{1, 0, 0, 0};
};

// Plays `replay` (read from `file`, named in messages) on a fresh engine.
ReplayResult PlayReplay(const WorldOptions& world, const Replay& replay, const std::string& file,
                        bool window = false, double speed = 1);

// 0 when the run played back as recorded, 1 when it went another way, 2 when the file is
// refused (unreadable, another game version, a changed level file).
int RunReplay(const WorldOptions& world, const ReplayArgs& args);

}  // namespace app
