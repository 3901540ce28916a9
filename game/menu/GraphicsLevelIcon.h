#pragma once
// What the three graphics-level icons share: the icon is lit while the engine draws at its level.
// It follows the engine, not the stored "Quality", so a level forced on the command line shows.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

class GraphicsLevelIcon : public eng::Component {
public:
    eng::Ref<eng::Image> image;  // the own image, taken at creation
    eng::SpriteRef onSprite;
    eng::SpriteRef offSprite;

    void Awake() override;
    void Update() override;

protected:
    virtual int level() const = 0;
};
