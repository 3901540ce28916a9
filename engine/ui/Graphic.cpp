/*
 * Builds a sprite that its users then share as const.
 */
#include "engine/ui/Graphic.h"

namespace eng {

SpriteRef MakeSprite(std::string name, SpriteShape shape, glm::vec4 tint) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->shape = shape;
    s->tint = tint;
    return s;
}

}  // namespace eng
