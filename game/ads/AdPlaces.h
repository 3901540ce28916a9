#pragma once
// Where the banners sit on the screen. The banner layer draws them here, and the game's layout
// keeps its controls out of these places even before a banner has loaded, so nothing jumps when
// one arrives.
#include <glm/glm.hpp>

#include "engine/sdk/ads/AdTypes.h"
#include "engine/ui/Rect.h"

namespace ad_places {

// The anchor (and pivot) of a screen position: (0, 0) bottom left, (1, 1) top right.
glm::vec2 AnchorOf(eng::ads::AdPosition position);

// A banner's rectangle on a canvas of `canvas` units (the banners' own canvas has the default
// reference resolution); a full-width size spans the canvas.
eng::Rect BannerRect(const eng::ads::AdSize& size, eng::ads::AdPosition position, glm::vec2 canvas);

// In screen pixels, from the ad-unit settings and the current screen: the standard banner's
// strip and the rectangle banner the pause menu shows.
eng::Rect StandardBannerOnScreen();
// The standard banner's height in canvas units, which the layout keeps free at the top.
float StandardBannerHeight();
eng::Rect PauseRectangleOnScreen();

}  // namespace ad_places
