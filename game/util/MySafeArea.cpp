/*
 * Turns the safe rectangle from pixels into panel anchors, which are fractions of the screen.
 * Awake fetches the panel and makes the first pass, and Update repeats the check each frame.
 * Refresh compares the rectangle, screen size and orientation with the last ones seen and goes on
 * to ApplySafeArea only when one differs, so an unchanged screen costs no layout work.
 */
#include "game/util/MySafeArea.h"

#include <cstring>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"

MySafeArea::SimDevice MySafeArea::SimDeviceFromName(const char* name) {
    const std::pair<const char*, SimDevice> names[] = {{"iPhoneX", SimDevice::iPhoneX},
                                                       {"iPhoneXsMax", SimDevice::iPhoneXsMax},
                                                       {"Pixel3XL_LSL", SimDevice::Pixel3XL_LSL},
                                                       {"Pixel3XL_LSR", SimDevice::Pixel3XL_LSR}};
    // A null name is tested before strcmp, which must not be given one, and ends up as None.
    for (const auto& [n, d] : names)
        if (name && std::strcmp(name, n) == 0) return d;
    return SimDevice::None;
}

void MySafeArea::Awake() {
    Panel = GetComponent<eng::RectTransform>();
    if (!Panel) {
        eng::Log::error("Cannot apply safe area - no RectTransform found on " + gameObject().name());
        // Removes the whole object, not just this component; the return keeps Refresh from running
        // without a panel.
        eng::Destroy(gameObject());
        return;
    }
    Refresh();
}

void MySafeArea::Update() {
    Refresh();
}

eng::Rect MySafeArea::GetSafeArea() const {
    const eng::Rect platform = eng::Screen::safeArea();
    const SimAreas* sim = nullptr;
    switch (Sim) {
        case SimDevice::None:
            return platform;
        case SimDevice::iPhoneX:
            sim = &NSA_iPhoneX;
            break;
        case SimDevice::iPhoneXsMax:
            sim = &NSA_iPhoneXsMax;
            break;
        case SimDevice::Pixel3XL_LSL:
            sim = &NSA_Pixel3XL_LSL;
            break;
        case SimDevice::Pixel3XL_LSR:
            sim = &NSA_Pixel3XL_LSR;
            break;
    }
    const float w = float(eng::Screen::width()), h = float(eng::Screen::height());
    // A square screen counts as landscape. On a 1000 x 2000 screen iPhoneX takes the portrait
    // entry: y is 0.04187192 * 2000, about 83.7 pixels, and the height about 1807.9.
    const eng::Rect& n = (*sim)[h > w ? 0 : 1];
    return {n.x * w, n.y * h, n.width * w, n.height * h};
}

void MySafeArea::Refresh() {
    const eng::Rect safe = GetSafeArea();
    const int w = eng::Screen::width(), h = eng::Screen::height();
    const eng::ScreenOrientation o = eng::Screen::orientation();
    if (safe == LastSafeArea && w == LastScreenSize[0] && h == LastScreenSize[1] && o == LastOrientation)
        return;
    LastScreenSize[0] = w;
    LastScreenSize[1] = h;
    LastOrientation = o;
    ApplySafeArea(safe);
}

void MySafeArea::ApplySafeArea(eng::Rect r) {
    // Saved before the Conform switches alter `r`, because Refresh compares against the unaltered
    // rectangle. Saving the altered one could make each frame look like a change.
    LastSafeArea = r;
    const float w = float(eng::Screen::width()), h = float(eng::Screen::height());
    // An axis that does not conform takes the full screen extent, so its anchors come out as 0 and
    // 1.
    if (!ConformX) {
        r.x = 0;
        r.width = w;
    }
    if (!ConformY) {
        r.y = 0;
        r.height = h;
    }
    // Guards the divisions below against a screen with no size. On a 2000 pixel high screen, a
    // safe area with y 100 and height 1800 gives vertical anchors 0.05 and 0.95.
    if (w > 0 && h > 0) {
        const glm::vec2 min{r.x / w, r.y / h};
        const glm::vec2 max{(r.x + r.width) / w, (r.y + r.height) / h};
        // A NaN compares false, so it leaves the anchors as they are too.
        if (min.x >= 0 && min.y >= 0 && max.x >= 0 && max.y >= 0)
            if (eng::RectTransform* panel = Panel.get()) panel->SetAnchors(min, max);
    }
    if (Logging)
        eng::Log::info(eng::Format(
            "New safe area applied to {0}: x={1}, y={2}, w={3}, h={4} on full extents w={5}, h={6}",
            gameObject().name(), r.x, r.y, r.width, r.height, w, h));
}
