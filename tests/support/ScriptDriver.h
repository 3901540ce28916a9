#pragma once
// Runs an automation script against a test world a frame at a time, as the game's front end
// does. For test binaries that link the app library.
#include <memory>
#include <string>

#include "app/ScriptRunner.h"
#include "tests/support/TestWorld.h"

namespace testing_support {

// The failure text, empty when the script passed.
inline std::string RunScript(TestWorld& world, std::unique_ptr<app::ScriptRunner> script, double maxSeconds = 60) {
    if (!script) return "script did not parse";
    script->Attach(world.engine());
    double end = world.engine().time().unscaledTime + maxSeconds;
    while (world.engine().time().unscaledTime < end) {
        world.RunFrames(1);
        app::ScriptRunner::Status st = script->Tick();
        if (st == app::ScriptRunner::Status::Failed) return script->failure();
        if (st == app::ScriptRunner::Status::Finished) return {};
    }
    return "script did not finish";
}

}  // namespace testing_support
