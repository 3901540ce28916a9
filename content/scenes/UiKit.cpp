/*
 * Builds menu elements in layers: Object creates and parents, Lay applies a Place, Group joins the
 * two, and Panel, Label, Icon and Button add the visible components on top. The scene owns what is
 * built, and callers get references for further changes. Names matter where a later call searches
 * by them, as CaptionOf does for the child that Button makes. Look works on a finished button and
 * reads its face and caption as they are at that moment.
 */
#include "content/scenes/UiKit.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/menu/KDX_ButtonSound.h"
#include "game/util/FullScreenBackdrop.h"
#include "game/ads/AdPlaces.h"
#include "game/util/MySafeArea.h"

namespace content::ui {

namespace {

// Room left and right of a button's caption, and the icon's share of the button's height.
constexpr float kButtonPadding = 14;
constexpr float kIconShare = 0.5f;

// A null parent leaves the object at the scene's root. The active state is set before the callers
// add their components, so an inactive element gets them while inactive.
eng::GameObject& Object(eng::Scene& scene, const std::string& name, eng::GameObject* parent, bool active) {
    eng::GameObject& go = scene.CreateGameObject(name);
    if (parent) go.transform().SetParent(&parent->transform(), false);
    go.SetActive(active);
    return go;
}

// Reuses a RectTransform that is already there, so an object never gets a second one from here.
// The size is added to the span between the anchors: with equal anchors it is the full size, and
// with stretched ones a negative value shrinks the element.
eng::RectTransform& Lay(eng::GameObject& go, const Place& place) {
    auto* rt = go.GetComponent<eng::RectTransform>();
    if (!rt) rt = &go.AddComponent<eng::RectTransform>();
    rt->anchorMin = place.anchorMin;
    rt->anchorMax = place.anchorMax;
    rt->pivot = place.pivot;
    rt->anchoredPosition = place.position;
    rt->sizeDelta = place.size;
    return *rt;
}

}  // namespace

eng::Canvas& Canvas(eng::Scene& scene, const std::string& name, int sortingOrder) {
    eng::GameObject& go = Object(scene, name, nullptr, true);
    go.AddComponent<eng::RectTransform>().Stretch();
    auto& canvas = go.AddComponent<eng::Canvas>();
    canvas.sortingOrder = sortingOrder;
    return canvas;
}

eng::GameObject& SafeArea(eng::Scene& scene, eng::GameObject& canvas) {
    eng::GameObject& go = Object(scene, "SafeArea", &canvas, true);
    Lay(go, Place::Fill());
    go.AddComponent<MySafeArea>();
    return go;
}

eng::GameObject& BelowTheBanner(eng::Scene& scene, eng::GameObject& root) {
    eng::GameObject& go = Object(scene, "BelowTheBanner", &root, true);
    const float strip = ad_places::StandardBannerHeight();
    // The height shrinks by the strip and the centre drops by half of it, so only the top edge
    // moves. With a strip of 100, the size is -100 and the position -50: the top comes down by 100
    // and the bottom stays put.
    Lay(go, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -strip / 2}, {0, -strip}});
    return go;
}

eng::Image& FullScreenBackdrop(eng::Scene& scene, eng::Image& panel) {
    eng::GameObject& go = Object(scene, "backdrop", &panel.gameObject(), true);
    Lay(go, Place::Fill());
    // The leading :: picks the global component class; without it the name means this function.
    go.AddComponent<::FullScreenBackdrop>();
    auto& backdrop = go.AddComponent<eng::Image>();
    backdrop.color = panel.color;
    backdrop.sprite = panel.sprite;
    backdrop.raycastTarget = panel.raycastTarget;
    // Clear the alpha only after the colour has been copied above, or the backdrop would be
    // transparent too. The panel's image and its raycastTarget stay as they were.
    panel.color.w = 0;
    return backdrop;
}

eng::GameObject& Group(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                       const Place& place, bool active) {
    eng::GameObject& go = Object(scene, name, parent, active);
    Lay(go, place);
    return go;
}

eng::Image& Panel(eng::Scene& scene, const std::string& name, eng::GameObject* parent, const Place& place,
                  glm::vec4 color, eng::SpriteShape shape, bool active) {
    eng::GameObject& go = Group(scene, name, parent, place, active);
    auto& image = go.AddComponent<eng::Image>();
    image.color = color;
    // A plain rectangle gets no sprite; other shapes get one named after the element.
    if (shape != eng::SpriteShape::Rectangle) image.sprite = eng::MakeSprite(name, shape);
    return image;
}

// A middle band, a top and a bottom strip and four corner circles make up the shape. With r = 22,
// a 300x200 card has a 300x156 band, two 256x22 strips and circles 44 across. Both sides should be
// at least 44, or the band or the strips get a negative size. The pieces are children of the card,
// made before any content the caller adds.
eng::GameObject& Card(eng::Scene& scene, const std::string& name, eng::GameObject* parent, const Place& place,
                      glm::vec4 color, bool active) {
    eng::GameObject& card = Group(scene, name, parent, place, active);
    const float r = kCardRadius;
    auto piece = [&](const Place& p, eng::SpriteShape shape) {
        Panel(scene, "cardPiece", &card, p, color, shape);
    };
    piece({{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, -2 * r}}, eng::SpriteShape::Rectangle);
    piece({{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-2 * r, r}}, eng::SpriteShape::Rectangle);
    piece({{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-2 * r, r}}, eng::SpriteShape::Rectangle);
    for (glm::vec2 corner : {glm::vec2{0, 0}, glm::vec2{1, 0}, glm::vec2{0, 1}, glm::vec2{1, 1}})
        piece(Place::Pinned(corner, {0, 0}, {2 * r, 2 * r}), eng::SpriteShape::Circle);
    return card;
}

eng::Text& Label(eng::Scene& scene, const std::string& name, eng::GameObject* parent, const Place& place,
                 const std::string& text, const TextStyle& style, bool active) {
    eng::GameObject& go = Group(scene, name, parent, place, active);
    auto& t = go.AddComponent<eng::Text>();
    t.text = text;
    t.fontSize = style.fontSize;
    t.color = style.color;
    t.alignment = style.alignment;
    t.bold = style.bold;
    return t;
}

eng::Image& Icon(eng::Scene& scene, const std::string& name, eng::GameObject* parent, const Place& place,
                 eng::SpriteShape shape, glm::vec4 color, bool active) {
    eng::Image& image = Panel(scene, name, parent, place, color, shape, active);
    image.raycastTarget = false;
    return image;
}

eng::Button& Button(eng::Scene& scene, const std::string& name, eng::GameObject* parent, const Place& place,
                    const std::string& caption, const ButtonStyle& style) {
    // The button's Image comes from the panel, and Look later finds it on this same object as the
    // face.
    eng::Image& face = Panel(scene, name, parent, place, style.color, style.shape);
    eng::GameObject& go = face.gameObject();
    auto& button = go.AddComponent<eng::Button>();
    go.AddComponent<KDX_ButtonSound>();

    float left = kButtonPadding;
    if (style.hasIcon) {
        // The side is taken from place.size.y, which is the button's real height only when both
        // vertical anchors are equal.
        float side = place.size.y * kIconShare;
        Icon(scene, "Icon", &go, Place::Pinned({0, 0.5f}, {kButtonPadding, 0}, {side, side}), style.icon);
        // Leaves half a padding between icon and caption. On a 200x60 button the icon is 30 wide,
        // so left becomes 14 + 30 + 7 = 51 and the caption runs from 51 to 186; without an icon it
        // starts at 14.
        left += side + kButtonPadding * 0.5f;
    }
    TextStyle text{style.fontSize, palette::kText, eng::Text::Alignment::MiddleCenter, true};
    // The caption fills what the icon leaves, so long captions wrap inside the button.
    Label(scene, "Caption", &go, {{0, 0}, {1, 1}, {0, 0.5f}, {left, 0}, {-left - kButtonPadding, 0}}, caption,
          text);
    return button;
}

// Searches by the child's name, so it has to stay the same as in Button. Returns null when there
// is no such child or it has no text.
eng::Text* CaptionOf(eng::Button& button) {
    if (eng::Transform* t = button.transform().Find("Caption"))
        return t->gameObject().GetComponent<eng::Text>();
    return nullptr;
}

ButtonLook& Look(eng::Button& button, bool lockIcon, std::function<bool()> chosen) {
    eng::GameObject& go = button.gameObject();
    auto& look = go.AddComponent<ButtonLook>();
    look.button = &button;
    look.face = go.GetComponent<eng::Image>();
    look.caption = CaptionOf(button);
    look.normalColor = palette::kButton;
    look.chosenColor = palette::kAccent;
    // The colour the face has now becomes the normal one, replacing the palette default, so
    // recolour a button before calling Look.
    if (look.face) look.normalColor = look.face->color;
    if (lockIcon) {
        float side = 26;
        // The lock starts inactive and sits 8 units in from the button's top right corner. Without
        // lockIcon the pointer is not set here.
        look.lockIcon = &Icon(go.scene(), "lockIcon", &go, Place::Pinned({1, 1}, {-8, -8}, {side, side}),
                              eng::SpriteShape::Lock, palette::kGold, false)
                             .gameObject();
    }
    look.chosen = std::move(chosen);
    return look;
}

}  // namespace content::ui
