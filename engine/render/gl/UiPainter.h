#pragma once
// Paints the game's UI (and the lights' flares) into a Dear ImGui draw list, in the layout that
// engine/ui computed. Pixels here have the top-left origin of the draw list.
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/ui/UiTree.h"

struct ImDrawList;
struct ImFont;

namespace eng {
class Camera;
class Component;
class Image;
class Light;
class Text;
}  // namespace eng

namespace eng::gl {

class UiPainter {
private:
    // What a component type is to the painter, worked out once a type.
    enum : unsigned { kSelectable = 1, kImage = 2, kSlider = 4, kScrollbar = 8, kToggle = 16, kText = 32 };
    ImFont* font_;
    std::unordered_map<const std::type_info*, unsigned> kinds_;
    // Kept between frames, so that painting a settled UI allocates nothing.
    std::vector<Image*> images_;
    std::vector<Text*> texts_;
    std::string text_;

    unsigned KindsOf(const Component& c);

public:
    // `font` is the UI font (null: ImGui's current one); texts scale it to their size. Filled
    // shapes read the atlas's white pixel through the same texture as the text, so a run of
    // widgets stays one draw: drawing them from a white texture of their own without filtering
    // saved the software rasteriser about half a millisecond a frame on the HUD, but split the
    // draw at each caption (twenty more draws on the heaviest level, seventy-one on the menu).
    explicit UiPainter(ImFont* font) : font_(font) {}
    void Paint(ImDrawList& dl, const std::vector<UiElement>& elements, int screenHeight);
    // The flares of `lights` as `cameras` (enabled ones, as the scene renderer found them) see them.
    void PaintFlares(ImDrawList& dl, const std::vector<Camera*>& cameras, const std::vector<Light*>& lights,
                     int screenWidth, int screenHeight);
};

}  // namespace eng::gl
