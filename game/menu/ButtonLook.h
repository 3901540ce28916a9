#pragma once
// Keeps a button's face honest about its state: the caption dims and a lock shows while the button
// cannot be pressed, and a choice button lights up while the choice it stands for is the current
// one (the graphics level, day or night...).
#include <functional>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {
class GameObject;
}

class ButtonLook : public eng::Component {
public:
    static constexpr float kDimmedCaptionAlpha = 0.45f;

    eng::Ref<eng::Button> button;
    eng::Ref<eng::Image> face;
    eng::Ref<eng::Text> caption;
    eng::Ref<eng::GameObject> lockIcon;  // optional
    glm::vec4 normalColor{0.21f, 0.26f, 0.33f, 0.96f};
    glm::vec4 chosenColor{0.96f, 0.55f, 0.12f, 1.0f};
    std::function<bool()> chosen;  // empty: not a choice button

    void LateUpdate() override;
};
