#pragma once
#include <optional>

#include "app/GameApp.h"

namespace app {

struct AnalyticsArgs {
    std::optional<int> tail;  // only the last N events
};

// `towline analytics [--tail N]`: prints the recorded analytics events; returns the exit code.
int RunAnalytics(const WorldOptions& world, const AnalyticsArgs& args);

}  // namespace app
