#pragma once
// Paints the game's UI (and the lights' flares) into a Dear ImGui draw list, in the layout that
// engine/ui computed. Pixels here have the top-left origin of the draw list.
#include <vector>

#include "engine/ui/UiTree.h"

struct ImDrawList;
struct ImFont;

namespace eng {
class Camera;
class Light;
}  // namespace eng

namespace eng::gl {

class UiPainter {
private:
    ImFont* font_;

public:
    // `font` is the UI font (null: ImGui's current one); texts scale it to their size.
    explicit UiPainter(ImFont* font) : font_(font) {}
    void Paint(ImDrawList& dl, const std::vector<UiElement>& elements, int screenHeight);
    // The flares of `lights` as `cameras` (enabled ones, as the scene renderer found them) see them.
    void PaintFlares(ImDrawList& dl, const std::vector<Camera*>& cameras, const std::vector<Light*>& lights,
                     int screenWidth, int screenHeight);
};

}  // namespace eng::gl
