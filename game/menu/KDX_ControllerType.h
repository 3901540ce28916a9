#pragma once
// One of the two steering choices in Options: on-screen keys or tilting the phone. Pressing it
// stores the choice in "ControllerType" and tells a player vehicle already on the road; its icon
// lights while the stored choice is its own.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

class KDX_ControllerType : public eng::Component {
public:
    enum class ControllerType { keypad = 0, accelerometer = 1 };

    ControllerType type = ControllerType::keypad;  // which choice this button stands for
    eng::Ref<eng::Image> sprite;                   // the own image, taken at creation
    eng::SpriteRef defaultTexture;                 // the image's sprite at creation
    eng::SpriteRef enabledTexture;                 // shown while this choice is stored

    void Awake() override;
    void Update() override;
    // Bound to the button.
    void Check();
};
