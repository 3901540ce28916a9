/*
 * Turns a banner's size and named position into a rectangle, first in canvas units and then, for
 * the on-screen functions, in pixels. One anchor value serves as both the point on the canvas and
 * the matching point of the banner. BannerLayer takes its anchors from the same AnchorOf, which
 * keeps the drawn banners in line with the space the layout reserves.
 */
#include "game/ads/AdPlaces.h"

#include "engine/services/Screen.h"
#include "engine/ui/Canvas.h"
#include "game/ads/AdUnitSettings.h"

namespace ad_places {

glm::vec2 AnchorOf(eng::ads::AdPosition position) {
    using P = eng::ads::AdPosition;
    switch (position) {
        case P::Top: return {0.5f, 1};
        case P::Bottom: return {0.5f, 0};
        case P::TopLeft: return {0, 1};
        case P::TopRight: return {1, 1};
        case P::BottomLeft: return {0, 0};
        case P::BottomRight: return {1, 0};
        case P::Center: break;
    }
    return {0.5f, 0.5f};
}

// The free space is shared out by the anchor, with y counted from the bottom. A 300 x 100 banner
// on a 1280 x 720 canvas lands at (980, 0) for BottomRight and at (490, 620) for Top. At full
// width no horizontal space is left, so x is 0 for every position.
eng::Rect BannerRect(const eng::ads::AdSize& size, eng::ads::AdPosition position, glm::vec2 canvas) {
    const glm::vec2 anchor = AnchorOf(position);
    const float w = size.width == eng::ads::AdSize::kFullWidth ? canvas.x : float(size.width);
    const float h = float(size.height);
    return {anchor.x * (canvas.x - w), anchor.y * (canvas.y - h), w, h};
}

namespace {
// The banners' canvas keeps a canvas's default reference resolution and match.
eng::Rect OnScreen(const eng::ads::AdSize& size, eng::ads::AdPosition position) {
    constexpr glm::vec2 kReference{1280, 720};
    constexpr float kMatch = 0.5f;
    const float scale = eng::Canvas::ScaleFor(kReference, kMatch);
    const glm::vec2 screen{float(eng::Screen::width()), float(eng::Screen::height())};
    // Banner sizes are canvas units, so the screen is divided by the scale first and the result
    // multiplied back. At scale 1.5, a 1920 x 1080 screen is a 1280 x 720 canvas.
    const eng::Rect r = BannerRect(size, position, screen / scale);
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

eng::ads::AdSize StandardBannerSize() {
    return AdUnitSettings::Get().isAdaptiveBanner
               ? eng::ads::AdSize::LandscapeAnchoredAdaptive(eng::ads::AdSize::kFullWidth)
               : eng::ads::AdSize::Banner();
}
}  // namespace

eng::Rect StandardBannerOnScreen() {
    return OnScreen(StandardBannerSize(), AdUnitSettings::Get().bannerPosition);
}

float StandardBannerHeight() {
    return float(StandardBannerSize().height);
}

eng::Rect PauseRectangleOnScreen() {
    return OnScreen(eng::ads::AdSize::MediumRectangle(), AdUnitSettings::Get().mrecBannerPosition);
}

}  // namespace ad_places
