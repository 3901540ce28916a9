#pragma once
// Small builders for the game's menus: a canvas, plain and coloured panels, texts, icons and
// buttons with a caption, all laid out on the 1280x720 reference canvas. Scenes place things with
// a Place (anchors, pivot, position and size, as a RectTransform takes them) and keep their own
// names; the kit only decides how things look.
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/ButtonLook.h"

namespace eng {
class Canvas;
class GameObject;
class RectTransform;
class Scene;
}  // namespace eng

namespace content::ui {

// The menus' colours.
namespace palette {
inline constexpr glm::vec4 kPanel{0.07f, 0.09f, 0.12f, 0.88f};
inline constexpr glm::vec4 kPanelLight{0.13f, 0.16f, 0.21f, 0.94f};
inline constexpr glm::vec4 kCard{0.08f, 0.10f, 0.13f, 1.0f};
inline constexpr glm::vec4 kCardLight{0.14f, 0.17f, 0.22f, 1.0f};
inline constexpr glm::vec4 kDimmer{0.0f, 0.0f, 0.0f, 0.62f};
inline constexpr glm::vec4 kButton{0.21f, 0.26f, 0.33f, 0.96f};
inline constexpr glm::vec4 kAccent{0.96f, 0.55f, 0.12f, 1.0f};
inline constexpr glm::vec4 kGo{0.20f, 0.66f, 0.32f, 1.0f};
inline constexpr glm::vec4 kDanger{0.78f, 0.23f, 0.20f, 1.0f};
inline constexpr glm::vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kMuted{0.72f, 0.77f, 0.84f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.83f, 0.26f, 1.0f};
}  // namespace palette

// Where an element sits in its parent, in canvas units (y up).
struct Place {
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0, 0};
    glm::vec2 size{100, 100};

    // Centred on a point of the parent: `anchor` as a fraction of it, `position` from there.
    static Place At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        return {anchor, anchor, anchor, position, size};
    }
    // Centred `position` units from the parent's centre.
    static Place Centre(glm::vec2 position, glm::vec2 size) { return At({0.5f, 0.5f}, position, size); }
    // Fills the parent, `inset` units in from every edge.
    static Place Fill(float inset = 0) {
        return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}};
    }
    // A corner- or edge-pinned box: `anchor` is both the anchor and the pivot, so (0, 1) puts the
    // box's top-left corner `position` units from the parent's top-left corner.
    static Place Pinned(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        return At(anchor, position, size);
    }
};

struct TextStyle {
    int fontSize = 26;
    glm::vec4 color = palette::kText;
    eng::Text::Alignment alignment = eng::Text::Alignment::MiddleCenter;
    bool bold = false;
};

struct ButtonStyle {
    glm::vec4 color = palette::kButton;
    int fontSize = 28;
    eng::SpriteShape shape = eng::SpriteShape::RoundedRectangle;
    // An icon at the left end of the button (the caption moves right to make room).
    bool hasIcon = false;
    eng::SpriteShape icon = eng::SpriteShape::Play;
};

// A UI root that fills the screen, scaled from the 1280x720 reference.
eng::Canvas& Canvas(eng::Scene& scene, const std::string& name, int sortingOrder = 0);
// A full-screen panel under `canvas` that keeps its children inside the screen's safe area (clear
// of notches, rounded corners and system bars): the root of a menu or HUD.
eng::GameObject& SafeArea(eng::Scene& scene, eng::GameObject& canvas);
// The part of `root` under the top banner's strip: menus lay out here, so the banner (when it
// shows) covers none of their titles and buttons.
eng::GameObject& BelowTheBanner(eng::Scene& scene, eng::GameObject& root);

// Moves a full-screen panel's colour onto a backdrop that covers the whole screen, notch and
// corners included, while the panel and its controls stay inside the safe area. The backdrop
// takes the pointer as the panel did. Call it before the panel has children: it is drawn first.
eng::Image& FullScreenBackdrop(eng::Scene& scene, eng::Image& panel);

// An element with a RectTransform and nothing drawn: a container for a group of elements.
eng::GameObject& Group(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                       const Place& place, bool active = true);
// A filled shape. Panels catch the pointer, so nothing behind them takes a click.
eng::Image& Panel(eng::Scene& scene, const std::string& name, eng::GameObject* parent, const Place& place,
                  glm::vec4 color, eng::SpriteShape shape = eng::SpriteShape::RoundedRectangle,
                  bool active = true);
// A large opaque panel with corners of a fixed radius (a rounded rectangle's corners grow with its
// height, which makes tall panels look like pills). Built of pieces that overlap, so keep its
// colour opaque; it catches the pointer like a panel.
eng::GameObject& Card(eng::Scene& scene, const std::string& name, eng::GameObject* parent, const Place& place,
                      glm::vec4 color, bool active = true);
inline constexpr float kCardRadius = 22;
// A line of text (it wraps inside its box). Texts let the pointer through.
eng::Text& Label(eng::Scene& scene, const std::string& name, eng::GameObject* parent, const Place& place,
                 const std::string& text, const TextStyle& style = {}, bool active = true);
// One of the engine's drawn icons; decorative, so it lets the pointer through to its control.
eng::Image& Icon(eng::Scene& scene, const std::string& name, eng::GameObject* parent, const Place& place,
                 eng::SpriteShape shape, glm::vec4 color = palette::kText, bool active = true);
// A button with its caption in a child "Caption" text.
eng::Button& Button(eng::Scene& scene, const std::string& name, eng::GameObject* parent, const Place& place,
                    const std::string& caption, const ButtonStyle& style = {});

// The caption of a button made by Button().
eng::Text* CaptionOf(eng::Button& button);

// Adds a ButtonLook to a button made by Button(); `lockIcon` adds a lock over its right end.
ButtonLook& Look(eng::Button& button, bool lockIcon = false, std::function<bool()> chosen = {});

}  // namespace content::ui
