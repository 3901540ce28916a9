#pragma once
// The lens-flare switch in Options: pressing it flips the stored "LensFlares" (on by default); the
// icon follows the stored value. Vehicle and traffic lights read the key when they are built.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

class KDX_GraphicsLensFlares : public eng::Component {
public:
    eng::Ref<eng::Image> image;  // the own image, taken at creation
    eng::SpriteRef onSprite;
    eng::SpriteRef offSprite;

    void Awake() override;
    void Update() override;
    // Bound to the button.
    void Check();
};
