#pragma once
// What a UI element shows: a Graphic has a colour and may catch the pointer. The sprites here are
// the game's procedural icons, drawn with shapes; Image shows them.
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace eng {

class Graphic : public Component {
public:
    glm::vec4 color{1, 1, 1, 1};
    // Whether the pointer stops at this element (and reaches the control it belongs to).
    bool raycastTarget = true;
};

// The drawn shapes a sprite can be. The game's icons are simple enough to draw with shapes.
enum class SpriteShape {
    Rectangle,
    RoundedRectangle,
    Circle,
    Ring,
    Star,
    Coin,
    SpeakerOn,
    SpeakerOff,
    Check,
    Cross,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    Pause,
    Play,
    Gear,
    Lock,
    Hook,
    Flare,
    Steering,
    Tilt
};

struct Sprite {
    std::string name;
    SpriteShape shape = SpriteShape::Rectangle;
    glm::vec4 tint{1, 1, 1, 1};  // multiplied with the image's colour
};
using SpriteRef = std::shared_ptr<const Sprite>;
SpriteRef MakeSprite(std::string name, SpriteShape shape, glm::vec4 tint = {1, 1, 1, 1});

}  // namespace eng
