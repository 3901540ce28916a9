#pragma once
// The phone's screen: size in pixels, orientation and the safe area (the part not covered by
// notches or system bars). The device profile sets them; a window sets the size it has.
#include "engine/ui/Rect.h"

namespace eng {

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width();
    static int height();
    static ScreenOrientation orientation();
    // In pixels, lower-left origin. Unless set, the device profile's (scaled to this screen), else
    // the full screen.
    static Rect safeArea();

    static void setSize(int width, int height);
    static void setOrientation(ScreenOrientation orientation);
    static void setSafeArea(const Rect& area);
    // Back to the full screen as the safe area.
    static void clearSafeArea();
    // Whether the phone may dim the screen while the game runs (ignored on the desktop).
    static int sleepTimeout();
    static void setSleepTimeout(int timeout);
};

}  // namespace eng
