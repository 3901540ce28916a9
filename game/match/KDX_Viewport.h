#pragma once
// The pop-up number over the player vehicle that shows each award.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Camera;
class GameObject;
class RectTransform;
class Text;
class Animation;
}  // namespace eng

class KDX_Viewport : public eng::Component {
public:
    eng::Ref<eng::Camera> mainCamera;   // the chase camera
    eng::Ref<eng::GameObject> player;   // the player vehicle
    eng::Ref<eng::RectTransform> wsRT;  // the in-match gameplay canvas's rectangle
    eng::Ref<eng::Text> text;           // the pop-up's child text
    eng::Ref<eng::Animation> anim;      // the pop-up's child animation

    static KDX_Viewport* Instance();

    void Start() override;
    // Shows `points` over the player vehicle; dropped while the camera, player or canvas is missing.
    void ShowPoints(int points);
};
