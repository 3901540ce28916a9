#pragma once
// The stored flag that the consent form has been shown and dismissed without error.
#include <cstdint>

class GoogleAppTrackingConstants {
public:
    static void setAppTracking(std::int32_t target);
    static bool hasShownGpAppTrackiing();
};
