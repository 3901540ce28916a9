/*
 * Builds two separate canvases above a scene's own UI, each holding one text inside a safe area.
 * The readout's text starts inactive and is handed to a switch on its canvas, while the
 * watermark's text starts active. Neither function returns anything, so the components attached
 * here carry the behaviour from then on.
 */
#include "content/scenes/Overlays.h"

#include "content/scenes/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/match/KDX_CanvasElements.h"
#include "game/match/KDX_Watermark.h"
#include "game/util/FPSCSHARP.h"
#include "game/util/FpsReadoutSwitch.h"

namespace content {

namespace {
constexpr int kOverlaySortingOrder = 50;    // over the popups of every scene
constexpr int kWatermarkSortingOrder = 60;  // over everything, ads included
// Faint enough that it never competes with the HUD it sits beside.
constexpr glm::vec4 kWatermarkColour{1, 1, 1, 0.28f};
}  // namespace

void AddOverlays(eng::Scene& scene) {
    eng::Canvas& canvas = ui::Canvas(scene, "OverlayCanvas", kOverlaySortingOrder);
    eng::GameObject& safe = ui::SafeArea(scene, canvas.gameObject());
    // Anchor and pivot are the same corner, so the box's lower right corner lands 12 units left of
    // the safe area's and 8 above it.
    eng::Text& text = ui::Label(scene, "FPSCSHARP", &safe, ui::Place::Pinned({1, 0}, {-12, 8}, {300, 30}), "",
                                {20, {1, 1, 0.4f, 1}, eng::Text::Alignment::MiddleRight, true}, false);
    text.gameObject().AddComponent<FPSCSHARP>();
    // The switch sits on the canvas, which starts active, and reaches the inactive readout through
    // this pointer.
    canvas.gameObject().AddComponent<FpsReadoutSwitch>().readout = &text.gameObject();
}

void AddWatermark(eng::Scene& scene) {
    eng::Canvas& canvas = ui::Canvas(scene, "KDX_Watermark", kWatermarkSortingOrder);
    canvas.gameObject().AddComponent<KDX_Watermark>();
    eng::GameObject& safe = ui::SafeArea(scene, canvas.gameObject());
    eng::Text& mark = ui::Label(scene, "watermark", &safe, ui::Place::Pinned({0, 0}, {14, 8}, {200, 26}),
                                "TOWLINE", {18, kWatermarkColour, eng::Text::Alignment::MiddleLeft, true});
    mark.raycastTarget = false;
    mark.gameObject().AddComponent<KDX_CanvasElements>();
}

}  // namespace content
