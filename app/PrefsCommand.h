#pragma once
#include <string>
#include <vector>

#include "app/GameApp.h"

namespace app {

struct PrefsArgs {
    std::string action;  // list | get | set | reset
    std::vector<std::string> args;
    bool yes = false;
};

// `towline prefs ...`; returns the exit code.
int RunPrefs(const WorldOptions& world, const PrefsArgs& prefs);

}  // namespace app
