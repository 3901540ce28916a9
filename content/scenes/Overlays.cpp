#include "content/scenes/Overlays.h"

#include "content/scenes/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/util/FPSCSHARP.h"
#include "game/util/FpsReadoutSwitch.h"

namespace content {

namespace {
constexpr int kOverlaySortingOrder = 50;  // over the popups of every scene
}  // namespace

void AddOverlays(eng::Scene& scene) {
    eng::Canvas& canvas = ui::Canvas(scene, "OverlayCanvas", kOverlaySortingOrder);
    eng::GameObject& safe = ui::SafeArea(scene, canvas.gameObject());
    eng::Text& text = ui::Label(scene, "FPSCSHARP", &safe, ui::Place::Pinned({1, 0}, {-12, 8}, {300, 30}), "",
                                {20, {1, 1, 0.4f, 1}, eng::Text::Alignment::MiddleRight, true}, false);
    text.gameObject().AddComponent<FPSCSHARP>();
    canvas.gameObject().AddComponent<FpsReadoutSwitch>().readout = &text.gameObject();
}

}  // namespace content
