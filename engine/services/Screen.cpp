/*
 * Holds the screen size, orientation, safe area and sleep timeout as one record per engine. The
 * setters only store what they are given, and none adjusts another value. The safe area is worked
 * out on each read from the current size and the device profile, unless one has been set.
 */
#include "engine/services/Screen.h"

#include <optional>

#include "engine/core/Engine.h"
#include "engine/services/DeviceProfile.h"

namespace eng {

namespace {
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    std::optional<Rect> safeArea;
    int sleepTimeout = -2;  // the phone's system setting
};
PerEngine<ScreenState> g_screen;
}  // namespace

int Screen::width() {
    return g_screen->width;
}
int Screen::height() {
    return g_screen->height;
}
ScreenOrientation Screen::orientation() {
    return g_screen->orientation;
}
Rect Screen::safeArea() {
    const ScreenState& s = g_screen.get();
    // An area that was set is returned as it stands, in pixels, and does not follow a later
    // setSize.
    if (s.safeArea) return *s.safeArea;
    // The device profile's, fitted to the screen the game has (the window stands in for the phone
    // at its own size).
    const float w = float(s.width), h = float(s.height);
    const DeviceProfileData& p = DeviceProfile::current();
    // Taken from the size rather than the stored orientation; a square screen counts as landscape.
    const bool portrait = s.height > s.width;
    const std::array<float, 4>& f = portrait ? p.safeAreaPortrait : p.safeAreaLandscape;
    // These four are fractions of the screen: x = 0.05 on a 1280 wide screen gives 64 pixels.
    if (f[2] > 0 && f[3] > 0) return {f[0] * w, f[1] * h, f[2] * w, f[3] * h};
    const bool profilePortrait = p.screenHeight > p.screenWidth;
    if (p.safeAreaWidth > 0 && p.safeAreaHeight > 0 && portrait == profilePortrait && p.screenWidth > 0 &&
        p.screenHeight > 0) {
        // The pixel area fits only a screen turned the way the profile's is. Each axis scales on
        // its own: x = 100 on a 2560 wide profile becomes 50 at 1280.
        const float sx = w / float(p.screenWidth), sy = h / float(p.screenHeight);
        return {p.safeAreaX * sx, p.safeAreaY * sy, p.safeAreaWidth * sx, p.safeAreaHeight * sy};
    }
    return Rect{0, 0, w, h};
}
void Screen::setSize(int width, int height) {
    g_screen->width = width;
    g_screen->height = height;
}
void Screen::setOrientation(ScreenOrientation orientation) {
    g_screen->orientation = orientation;
}
void Screen::setSafeArea(const Rect& area) {
    g_screen->safeArea = area;
}
// safeArea() works from the profile again after this.
void Screen::clearSafeArea() {
    g_screen->safeArea.reset();
}
int Screen::sleepTimeout() {
    return g_screen->sleepTimeout;
}
void Screen::setSleepTimeout(int timeout) {
    g_screen->sleepTimeout = timeout;
}

}  // namespace eng
