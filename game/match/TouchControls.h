#pragma once
// The on-screen steering follows the stored "ControllerType": the left and right buttons show
// for keypad steering and hide for tilt steering, where leaning the phone steers. The pedals
// show either way. The vehicle kit's steering mode follows the same key.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

class TouchControls : public eng::Component {
public:
    static constexpr int kKeypadSteering = 0;  // "ControllerType" 0: buttons; 1: tilt

    eng::Ref<eng::GameObject> leftbutton;
    eng::Ref<eng::GameObject> rightbutton;

    // Read every frame, so that a change in the options shows at once.
    void Update() override;
};
