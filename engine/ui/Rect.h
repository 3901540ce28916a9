#pragma once
// A screen or canvas rectangle: x, y is the lower-left corner (y grows upwards), as the game's
// layout and the safe area use it.
#include <glm/glm.hpp>

namespace eng {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace eng
