#pragma once
// A line or block of text drawn in the canvas's units; it lets the pointer through by default.
#include <string>

#include "engine/ui/Graphic.h"

namespace eng {

class Text : public Graphic {
public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    std::string text;
    int fontSize = 24;  // canvas units
    Alignment alignment = Alignment::MiddleCenter;
    bool bold = false;

    Text() { raycastTarget = false; }
};

}  // namespace eng
