#pragma once
// The pressed look of an on-screen pedal or steering button: while a finger (or the game) holds
// it, it sinks a little and darkens, as a pedal under a foot, so the player sees it took the
// touch; it comes back the moment it is let go.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Image;
class UIController;
}  // namespace eng

class PressedLook : public eng::Component {
public:
    static constexpr glm::vec3 kPressedScale{0.92f, 0.88f, 1};  // pushed in, more so along the pedal
    static constexpr float kPressedShade = 0.7f;                // of the face's own colour

    eng::Ref<eng::UIController> control;  // the control on this object
    eng::Ref<eng::Image> face;            // its plate

    bool shownPressed() const { return shown_; }

    void Awake() override;
    void LateUpdate() override;

private:
    glm::vec4 faceColor_{1, 1, 1, 1};
    glm::vec3 scale_{1, 1, 1};
    bool shown_ = false;
};
