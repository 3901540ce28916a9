/*
 * Draws the game's UI and its lens flares into Dear ImGui draw lists, using vector primitives and
 * text rather than textures. Paint walks the laid-out elements in order, flips each rectangle into
 * draw-list space, sorts the object's components by the kind bits that KindsOf caches, and then
 * draws images, slider, scrollbar, toggle and texts, each over the one before. Images and the
 * toggle's tick end in Shape, which turns a SpriteShape into primitives. The members images_,
 * texts_ and text_ are scratch space refilled during the walk, so one painter cannot run two Paint
 * calls at the same time. PaintFlares is separate: it projects lights through each camera and
 * draws glows at the points found.
 */
#include "engine/render/gl/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace eng::gl {

namespace {

constexpr float kPi = 3.14159265f;

// Clamping comes first because tints are multiplied together by the callers and can leave 0..1,
// which does not fit the eight bits per channel of the packed colour.
ImU32 Col(glm::vec4 c) {
    c = glm::clamp(c, glm::vec4(0), glm::vec4(1));
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w));
}

// Screen rect (lower-left origin) to draw-list corners.
struct Box {
    ImVec2 min, max;
    float w() const { return max.x - min.x; }
    float h() const { return max.y - min.y; }
    ImVec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
};
// The vertical edges swap roles in the flip: on a screen 600 high, a rectangle from y 100 to 150
// becomes min.y 450 and max.y 500. The height stays positive, which Paint's test for empty boxes
// relies on.
Box ToBox(const Rect& r, int screenHeight) {
    return {{r.x, float(screenHeight) - r.yMax()}, {r.xMax(), float(screenHeight) - r.y}};
}

// Rich-text tags (<b>, <color=...>, <size=...>) are not drawn.
void StripTags(const std::string& s, std::string& out) {
    // The output string is reused, so clearing it drops the last text while its storage can serve
    // again. It must not be the same string as the input.
    out.clear();
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') {
            std::size_t end = s.find('>', i);
            // Without a closing bracket the tag stays empty and the '<' is kept as text. An
            // unknown tag is kept too: in "1<2, 3>2" the candidate is "2, 3", which matches
            // nothing.
            std::string tag = end == std::string::npos ? "" : s.substr(i + 1, end - i - 1);
            if (!tag.empty() && tag[0] == '/') tag.erase(0, 1);
            // Prefixes are matched for color and size so that a value may follow, as in
            // "color=red". The slash has already been removed, so closing tags pass the same test,
            // and the comparison is case-sensitive.
            if (tag == "b" || tag == "i" || tag.rfind("color", 0) == 0 || tag.rfind("size", 0) == 0) {
                // Stops on the '>' itself; the loop's own increment then moves past it.
                i = end;
                continue;
            }
        }
        out += s[i];
    }
}

// Only the two rectangle shapes stretch to the box. The others are laid out in a centred square as
// wide as the shorter side, so icons keep their proportions in a long box.
void Shape(ImDrawList& dl, SpriteShape shape, const Box& b, ImU32 c) {
    ImVec2 m = b.center();
    float r = std::min(b.w(), b.h()) * 0.5f;
    float t = std::max(1.5f, r * 0.16f);  // stroke
    // Maps icon coordinates, with -1 to 1 spanning that square, to pixels. Y grows downwards, so
    // negative y is the upper half.
    auto P = [&](float x, float y) { return ImVec2(m.x + x * r, m.y + y * r); };
    switch (shape) {
        case SpriteShape::Rectangle:
            dl.AddRectFilled(b.min, b.max, c);
            break;
        case SpriteShape::RoundedRectangle:
            dl.AddRectFilled(b.min, b.max, c, std::min(b.w(), b.h()) * 0.25f);
            break;
        case SpriteShape::Circle:
            dl.AddCircleFilled(m, r, c, 40);
            break;
        case SpriteShape::Ring:
            // A stroke is centred on its radius, so pulling the radius in by half the stroke puts
            // the outer edge exactly at r.
            dl.AddCircle(m, r - t * 0.5f, c, 40, t);
            break;
        case SpriteShape::Coin:
            dl.AddCircleFilled(m, r, c, 40);
            dl.AddCircle(m, r * 0.72f, IM_COL32(120, 80, 0, 200), 40, t * 0.7f);
            dl.AddRectFilled(P(-0.12f, -0.4f), P(0.12f, 0.4f), IM_COL32(150, 100, 0, 220));
            break;
        case SpriteShape::Star: {
            ImVec2 pts[10];
            for (int i = 0; i < 10; ++i) {
                // Starts at the top, since -90 degrees points up here, and steps 36 degrees. Even
                // points lie on the outer radius and odd ones on the inner, which makes five tips.
                float a = -kPi / 2 + float(i) * kPi / 5;
                float rr = (i % 2 == 0) ? 1.0f : 0.45f;
                pts[i] = P(std::cos(a) * rr, std::sin(a) * rr);
            }
            // The outline is concave, so it is filled as ten triangles around the centre rather
            // than as one convex polygon. The modulo joins the last point to the first.
            for (int i = 0; i < 10; ++i) dl.AddTriangleFilled(m, pts[i], pts[(i + 1) % 10], c);
            break;
        }
        case SpriteShape::SpeakerOn:
        case SpriteShape::SpeakerOff: {
            dl.AddRectFilled(P(-0.8f, -0.3f), P(-0.4f, 0.3f), c);
            dl.AddTriangleFilled(P(-0.4f, -0.3f), P(0.05f, -0.75f), P(0.05f, 0.75f), c);
            dl.AddTriangleFilled(P(-0.4f, -0.3f), P(0.05f, 0.75f), P(-0.4f, 0.3f), c);
            if (shape == SpriteShape::SpeakerOn) {
                // PathArcTo only collects points and PathStroke draws and clears them. Each arc
                // needs its own stroke, or a line would join the two waves.
                dl.PathArcTo(P(0.05f, 0), r * 0.45f, -0.9f, 0.9f, 12);
                dl.PathStroke(c, 0, t);
                dl.PathArcTo(P(0.05f, 0), r * 0.8f, -0.9f, 0.9f, 16);
                dl.PathStroke(c, 0, t);
            } else {
                dl.AddLine(P(0.3f, -0.4f), P(0.9f, 0.4f), c, t);
                dl.AddLine(P(0.3f, 0.4f), P(0.9f, -0.4f), c, t);
            }
            break;
        }
        case SpriteShape::Check:
            dl.AddLine(P(-0.7f, 0), P(-0.2f, 0.55f), c, t * 1.4f);
            dl.AddLine(P(-0.2f, 0.55f), P(0.75f, -0.6f), c, t * 1.4f);
            break;
        case SpriteShape::Cross:
            dl.AddLine(P(-0.65f, -0.65f), P(0.65f, 0.65f), c, t * 1.4f);
            dl.AddLine(P(-0.65f, 0.65f), P(0.65f, -0.65f), c, t * 1.4f);
            break;
        case SpriteShape::ArrowLeft:
            dl.AddTriangleFilled(P(-0.8f, 0), P(0.6f, -0.75f), P(0.6f, 0.75f), c);
            break;
        case SpriteShape::ArrowRight:
            dl.AddTriangleFilled(P(0.8f, 0), P(-0.6f, 0.75f), P(-0.6f, -0.75f), c);
            break;
        case SpriteShape::ArrowUp:
            dl.AddTriangleFilled(P(0, -0.8f), P(0.75f, 0.6f), P(-0.75f, 0.6f), c);
            break;
        case SpriteShape::ArrowDown:
            dl.AddTriangleFilled(P(0, 0.8f), P(-0.75f, -0.6f), P(0.75f, -0.6f), c);
            break;
        case SpriteShape::Pause:
            dl.AddRectFilled(P(-0.55f, -0.7f), P(-0.15f, 0.7f), c);
            dl.AddRectFilled(P(0.15f, -0.7f), P(0.55f, 0.7f), c);
            break;
        case SpriteShape::Play:
            dl.AddTriangleFilled(P(-0.5f, -0.75f), P(0.75f, 0), P(-0.5f, 0.75f), c);
            break;
        case SpriteShape::Gear: {
            for (int i = 0; i < 8; ++i) {
                float a = float(i) * kPi / 4;
                ImVec2 d(std::cos(a), std::sin(a));
                dl.AddLine(P(d.x * 0.5f, d.y * 0.5f), P(d.x * 0.95f, d.y * 0.95f), c, t * 1.6f);
            }
            dl.AddCircle(m, r * 0.55f, c, 24, t * 1.5f);
            break;
        }
        case SpriteShape::Lock:
            dl.AddRectFilled(P(-0.6f, -0.1f), P(0.6f, 0.8f), c, r * 0.1f);
            // From pi to two pi is the upper half of the circle in y-down space, so the shackle
            // arches above the body. The hook below uses 0 to pi for a bend that hangs down.
            dl.PathArcTo(P(0, -0.1f), r * 0.42f, kPi, 2 * kPi, 12);
            dl.PathStroke(c, 0, t);
            break;
        case SpriteShape::Hook:
            dl.AddLine(P(0.2f, -0.8f), P(0.2f, 0.2f), c, t);
            dl.PathArcTo(P(-0.15f, 0.2f), r * 0.35f, 0, kPi, 12);
            dl.PathStroke(c, 0, t);
            break;
        case SpriteShape::Flare:
            // Four discs, each with alpha 60 in place of the caller's, overlap towards the middle.
            // The rim has one layer and the centre four, about 66% opaque in all, which gives a
            // soft falloff without a gradient.
            for (int i = 4; i >= 1; --i)
                dl.AddCircleFilled(m, r * float(i) / 4,
                                   (c & 0x00FFFFFF) | (IM_COL32(0, 0, 0, 60) & 0xFF000000), 32);
            break;
        case SpriteShape::Steering:
            dl.AddCircle(m, r * 0.8f, c, 32, t);
            dl.AddLine(P(-0.8f, 0), P(0.8f, 0), c, t);
            dl.AddLine(m, P(0, 0.8f), c, t);
            break;
        case SpriteShape::Tilt:
            dl.AddRect(P(-0.35f, -0.8f), P(0.35f, 0.8f), c, r * 0.1f, 0, t);
            dl.PathArcTo(m, r * 0.95f, kPi * 0.8f, kPi * 1.2f, 8);
            dl.PathStroke(c, 0, t);
            dl.PathArcTo(m, r * 0.95f, -kPi * 0.2f, kPi * 0.2f, 8);
            dl.PathStroke(c, 0, t);
            break;
    }
}

void PaintImage(ImDrawList& dl, const Image& img, Box b, glm::vec4 color) {
    if (img.sprite) color *= img.sprite->tint;
    SpriteShape shape = img.sprite ? img.sprite->shape : SpriteShape::Rectangle;
    if (img.type == Image::Type::Filled) {
        float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
        // Nothing is drawn at zero fill; past this point the radial case can count on a sweep
        // greater than zero.
        if (f <= 0) return;
        if (img.fillMethod == Image::FillMethod::Radial360) {
            ImVec2 m = b.center();
            float r = std::min(b.w(), b.h()) * 0.5f;
            dl.PathLineTo(m);
            // The sweep starts at the top and runs clockwise, because angles grow that way with y
            // down: a fill of 0.25 ends at the right. Segments scale with the fill, 12 for that
            // quarter, and never drop below 3. The result is a pie whatever shape the sprite has.
            dl.PathArcTo(m, r, -kPi / 2, -kPi / 2 + f * 2 * kPi, std::max(3, int(48 * f)));
            dl.PathFillConvex(Col(color));
            return;
        }
        // Clip the shape to the filled part.
        Box clip = b;
        // A nonzero fillOrigin fills from the right, or from the top when vertical. With the box
        // at x 100, width 200 and fill 0.25, origin 0 keeps 100 to 150 and the other origin keeps
        // 250 to 300.
        if (img.fillMethod == Image::FillMethod::Horizontal) {
            if (img.fillOrigin)
                clip.min.x = b.max.x - b.w() * f;
            else
                clip.max.x = b.min.x + b.w() * f;
        } else {
            if (img.fillOrigin)
                clip.max.y = b.min.y + b.h() * f;
            else
                clip.min.y = b.max.y - b.h() * f;
        }
        // The shape is drawn at full size and cut, so a star or rounded corner is not squeezed as
        // the fill changes. Passing true intersects with the clip already in force, so the image
        // cannot spill out of an outer one, and the pop must follow to restore it.
        dl.PushClipRect(clip.min, clip.max, true);
        Shape(dl, shape, b, Col(color));
        dl.PopClipRect();
        return;
    }
    Shape(dl, shape, b, Col(color));
}

}  // namespace

// The bits depend only on the object's real class, so the casts run once per class and later
// components of it cost one map lookup. Classes with no bits are stored as well, as 0. A class can
// carry several bits when it derives from several of these types, and a new kind of control needs
// its bit added here before Paint can see it.
unsigned UiPainter::KindsOf(const Component& c) {
    // typeid on a reference to a polymorphic object gives its dynamic type, and type_info objects
    // last until the program ends, so the pointer is a lasting key.
    const std::type_info* type = &typeid(c);
    auto found = kinds_.find(type);
    if (found != kinds_.end()) return found->second;
    unsigned k = 0;
    if (dynamic_cast<const Selectable*>(&c)) k |= kSelectable;
    if (dynamic_cast<const Image*>(&c)) k |= kImage;
    if (dynamic_cast<const Slider*>(&c)) k |= kSlider;
    if (dynamic_cast<const Scrollbar*>(&c)) k |= kScrollbar;
    if (dynamic_cast<const Toggle*>(&c)) k |= kToggle;
    if (dynamic_cast<const Text*>(&c)) k |= kText;
    kinds_.emplace(type, k);
    return k;
}

void UiPainter::Paint(ImDrawList& dl, const std::vector<UiElement>& elements, int screenHeight) {
    for (const UiElement& e : elements) {
        if (!e.rectTransform) continue;
        GameObject& go = *e.object;
        Box b = ToBox(e.screen, screenHeight);
        if (b.w() <= 0 || b.h() <= 0) continue;
        // One look at the object's components, in their order: the first control of each kind
        // and every image and text, as GetComponent and GetComponents would find them.
        Selectable* sel = nullptr;
        Slider* s = nullptr;
        Scrollbar* sb = nullptr;
        Toggle* tg = nullptr;
        // Both lists belong to the painter and must be emptied for each element, or the last
        // object's images and texts would be drawn again in this box.
        images_.clear();
        texts_.clear();
        for (const auto& owned : go.components()) {
            Component* c = owned.get();
            if (c->destroying()) continue;
            const unsigned k = KindsOf(*c);
            if (!k) continue;
            // The static casts rest on the bits, which KindsOf set from successful dynamic casts
            // to the same types. The first control of a kind wins even when it is disabled, since
            // enabled is tested only at drawing time.
            if ((k & kSelectable) && !sel) sel = static_cast<Selectable*>(c);
            if ((k & kSlider) && !s) s = static_cast<Slider*>(c);
            if ((k & kScrollbar) && !sb) sb = static_cast<Scrollbar*>(c);
            if ((k & kToggle) && !tg) tg = static_cast<Toggle*>(c);
            if (k & kImage) images_.push_back(static_cast<Image*>(c));
            if (k & kText) texts_.push_back(static_cast<Text*>(c));
        }
        // This tint reaches images and controls; texts further down take only the element's alpha,
        // so a pressed or disabled state does not recolour a label.
        glm::vec4 tint{1, 1, 1, e.alpha};
        if (sel) {
            tint *= sel->stateTint();
            if (!e.interactable) tint *= sel->colors.disabledColor;
        }
        for (Image* img : images_)
            if (img->enabled()) PaintImage(dl, *img, b, img->color * tint);

        if (s && s->enabled()) {
            bool horizontal = s->direction == Slider::Direction::LeftToRight ||
                              s->direction == Slider::Direction::RightToLeft;
            float t = s->normalizedValue();
            float thick = horizontal ? b.h() : b.w();
            Box track = b;
            if (!s->showHandle) {
                // A gauge: the whole rectangle is the track.
            } else if (horizontal) {
                // With a handle the track is a centred band of 40% of the thickness: a slider 20
                // pixels high gets a track of 8, and the knob, 20 across, stands out from it.
                track.min.y = b.center().y - thick * 0.2f;
                track.max.y = b.center().y + thick * 0.2f;
            } else {
                track.min.x = b.center().x - thick * 0.2f;
                track.max.x = b.center().x + thick * 0.2f;
            }
            dl.AddRectFilled(track.min, track.max, Col(s->backgroundColor * tint), thick * 0.2f);
            // The fill starts as the whole track and the switch moves one edge, with the knob
            // centred on that edge. Left to right on a track from 100 to 300 with t at 0.25, both
            // land at x 150. Bottom to top moves min.y, because the upper edge has the smaller y.
            Box fill = track;
            ImVec2 knob;
            switch (s->direction) {
                case Slider::Direction::LeftToRight:
                    fill.max.x = track.min.x + track.w() * t;
                    knob = {fill.max.x, b.center().y};
                    break;
                case Slider::Direction::RightToLeft:
                    fill.min.x = track.max.x - track.w() * t;
                    knob = {fill.min.x, b.center().y};
                    break;
                case Slider::Direction::BottomToTop:
                    fill.min.y = track.max.y - track.h() * t;
                    knob = {b.center().x, fill.min.y};
                    break;
                case Slider::Direction::TopToBottom:
                    fill.max.y = track.min.y + track.h() * t;
                    knob = {b.center().x, fill.max.y};
                    break;
            }
            dl.AddRectFilled(fill.min, fill.max, Col(s->fillColor * tint), thick * 0.2f);
            if (s->showHandle)
                dl.AddCircleFilled(knob, thick * 0.5f, Col(glm::vec4(0.96f, 0.96f, 0.96f, 1) * tint), 24);
        }
        if (sb && sb->enabled()) {
            bool horizontal = sb->direction == Scrollbar::Direction::LeftToRight ||
                              sb->direction == Scrollbar::Direction::RightToLeft;
            bool reversed = sb->direction == Scrollbar::Direction::RightToLeft ||
                            sb->direction == Scrollbar::Direction::TopToBottom;
            // The lower limit keeps a handle visible for very long content, and the upper one
            // keeps it inside the bar.
            float size = std::clamp(sb->size, 0.05f, 1.0f);
            // The value covers only the space the handle leaves free: with size 0.2 and value 0.5
            // the handle runs from 0.4 to 0.6, and at value 1 it ends exactly at 1. Reversed
            // directions mirror this, so a start of 0.2 becomes 1 - 0.2 - 0.2 = 0.6.
            float start = sb->value() * (1 - size);
            if (reversed) start = 1 - size - start;
            Box h = b;
            if (horizontal) {
                h.min.x = b.min.x + b.w() * start;
                h.max.x = h.min.x + b.w() * size;
            } else {
                // Bottom-to-top runs up the screen: draw-list y grows downwards.
                h.max.y = b.max.y - b.h() * start;
                h.min.y = h.max.y - b.h() * size;
            }
            dl.AddRectFilled(h.min, h.max, Col(sb->handleColor * tint), 4);
        }
        if (tg && tg->enabled()) {
            // The tick box is a square of the shorter side at the left edge, centred vertically; a
            // toggle of 100 by 20 gets a 20 by 20 box and the rest stays free for a label.
            float s = std::min(b.h(), b.w());
            Box box{{b.min.x, b.center().y - s * 0.5f}, {b.min.x + s, b.center().y + s * 0.5f}};
            dl.AddRectFilled(box.min, box.max, Col(glm::vec4(0.95f, 0.95f, 0.95f, 1) * tint), s * 0.15f);
            if (tg->isOn()) Shape(dl, SpriteShape::Check, box, Col(tg->checkColor * tint));
        }
        for (Text* txt : texts_) {
            if (!txt->enabled() || txt->text.empty()) continue;
            StripTags(txt->text, text_);
            float size = std::max(1.0f, float(txt->fontSize) * e.scale);
            ImFont* font = font_ ? font_ : ImGui::GetFont();
            ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, b.w(), text_.c_str());
            // The arithmetic needs the alignment values to run in rows of three, left to right and
            // top to bottom. Value 5 gives column 2 and row 1: right edge, middle height. The
            // wrapped block is placed as a whole, so its lines still start at a common left edge.
            int a = int(txt->alignment);
            float x = a % 3 == 0 ? b.min.x : a % 3 == 1 ? b.center().x - ts.x * 0.5f : b.max.x - ts.x;
            float y = a / 3 == 0 ? b.min.y : a / 3 == 1 ? b.center().y - ts.y * 0.5f : b.max.y - ts.y;
            glm::vec4 c = txt->color * glm::vec4(1, 1, 1, e.alpha);
            // Bold is shown by a dark copy one pixel right and down, not by a heavier font. It
            // goes first so the text covers it, and its alpha follows the text's so both fade
            // together.
            if (txt->bold)
                dl.AddText(font, size, ImVec2(x + 1, y + 1), Col({0, 0, 0, c.w * 0.45f}), text_.c_str(),
                           nullptr, b.w());
            dl.AddText(font, size, ImVec2(x, y), Col(c), text_.c_str(), nullptr, b.w() + 1);
        }
    }
}

void UiPainter::PaintFlares(ImDrawList& dl, const std::vector<Camera*>& cameras,
                            const std::vector<Light*>& lights, int screenWidth, int screenHeight) {
    for (Camera* cam : cameras) {
        auto* layer = cam->GetComponent<FlareLayer>();
        if (!cam->enabled() || !layer || !layer->enabled()) continue;
        for (Light* l : lights) {
            if (!l->enabled() || !l->flare || l->intensity <= 0) continue;
            // A directional light has no useful position, so a point 500 units from the camera
            // against the light's direction stands in for it. It moves with the camera, so the
            // flare stays put in the sky.
            glm::vec3 world = l->type == Light::Type::Directional
                                  ? cam->transform().position() - l->transform().forward() * 500.0f
                                  : l->transform().position();
            glm::vec3 s = cam->WorldToScreenPoint(world);
            // A depth of zero or less is behind the camera, where the projected x and y could
            // still look valid. The bounds are tested before the y flip, in the camera's
            // lower-left coordinates.
            if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > float(screenWidth) || s.y > float(screenHeight))
                continue;
            // Spot and sun flares show only when the light faces the camera.
            float facing = 1;
            // With a unit forward vector a directional light scores 1 here, because its point was
            // built along that same axis. For a spot it matters: 60 degrees off its axis gives
            // 0.5, and from behind the clamp gives 0.
            if (l->type != Light::Type::Point)
                facing = std::clamp(
                    glm::dot(l->transform().forward(), glm::normalize(cam->transform().position() - world)),
                    0.0f, 1.0f);
            // The cap applies before facing, so a very bright spot still dims as it turns away
            // instead of staying at the limit.
            float strength = std::min(1.5f, l->intensity * l->flare->brightness) * facing;
            if (strength <= 0.02f) continue;
            // The glow shrinks with depth but never below 18 pixels: at strength 1 it is 58 up to
            // depth 20 and 26 at depth 100.
            float r = 18.0f + 40.0f * strength / std::max(1.0f, s.z * 0.05f);
            ImVec2 p(s.x, float(screenHeight) - s.y);
            glm::vec3 c = glm::vec3(l->color);
            // Five faint discs from large to small build up towards the centre; the streak and the
            // small white core then go on top.
            for (int i = 5; i >= 1; --i) {
                float k = float(i) / 5;
                dl.AddCircleFilled(p, r * k, Col({c, 0.12f * strength}), 24);
            }
            dl.AddLine(ImVec2(p.x - r * 1.6f, p.y), ImVec2(p.x + r * 1.6f, p.y), Col({c, 0.35f * strength}),
                       2);
            dl.AddCircleFilled(p, r * 0.18f, Col({1, 1, 1, 0.9f * strength}), 12);
        }
    }
}

}  // namespace eng::gl
