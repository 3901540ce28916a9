#pragma once
// One leg of the autopilot's route, as a level file lists it.
#include <glm/glm.hpp>
#include <string>
#include <vector>

// Drive to `to` (x, z in the spawn point's frame) at about `speed` m/s (negative: backing up),
// after doing `actions` in order when the leg begins. An action is a control a player uses:
// "start", "drive", "neutral", "reverse", "power on", "power off", "hook", "brake", or
// "wait SECONDS".
struct RouteLeg {
    glm::vec2 to{0, 0};
    float speed = 6;
    std::vector<std::string> actions;
};
