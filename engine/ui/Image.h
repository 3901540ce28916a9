#pragma once
// A plain colour or one of the game's procedural icons, optionally filled part way (bars, timers).
#include "engine/ui/Graphic.h"

namespace eng {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    SpriteRef sprite;  // empty: a plain rectangle of `color`
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;     // 0..1, used when Filled
    bool fillOrigin = false;  // false: fills from the left / bottom / top of the circle
};

}  // namespace eng
