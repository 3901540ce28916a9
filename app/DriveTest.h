#pragma once
// `towline drive-test`: a headless truck run over the test course, printing its speed, engine
// speed, gear and heat once a second.
#include "app/GameApp.h"

namespace app {

struct DriveTestArgs {
    double duration = 90;  // s of game time at most
};

int RunDriveTest(const WorldOptions& world, const DriveTestArgs& args);

}  // namespace app
