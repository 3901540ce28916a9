#pragma once
// Paints the game's UI (and the lights' flares) into a Dear ImGui draw list, in the layout that
// engine/ui computed. Pixels here have the top-left origin of the draw list.
#include <vector>

#include "engine/ui/UiTree.h"

struct ImDrawList;
struct ImFont;

namespace eng {
class Engine;
}

namespace eng::gl {

class UiPainter {
private:
    ImFont* font_;

public:
    // `font` is the UI font (null: ImGui's current one); texts scale it to their size.
    explicit UiPainter(ImFont* font) : font_(font) {}
    void Paint(ImDrawList& dl, const std::vector<UiElement>& elements, int screenHeight);
    void PaintFlares(ImDrawList& dl, Engine& engine, int screenWidth, int screenHeight);
};

}  // namespace eng::gl
