#include "engine/services/Screen.h"

#include <optional>

#include "engine/core/Engine.h"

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
    return s.safeArea ? *s.safeArea : Rect{0, 0, float(s.width), float(s.height)};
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
