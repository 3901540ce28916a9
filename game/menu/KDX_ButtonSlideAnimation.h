#pragma once
// Slides a button or label in from off screen to where it was laid out, with the sliding sound.
// Slides can be chained: one waits, off screen, until the slide it names has ended. They run on
// real time, so a panel opened while the game is paused still slides in.
#include <glm/glm.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

class KDX_ButtonSlideAnimation : public eng::Component {
public:
    enum class SlideFrom { Left = 0, Right = 1, Top = 2, Buttom = 3 };

    static constexpr float kSideOffset = 1000;  // anchored units off screen, left or right
    static constexpr float kEdgeOffset = 500;   // anchored units off screen, top or bottom
    static constexpr float kSpeed = 3000;       // anchored units per real second
    static constexpr float kArriveDistance = 0.05f;

    SlideFrom slideFrom = SlideFrom::Left;
    bool actWhenEnabled = false;  // slide in each time the element is enabled
    bool playSound = true;
    eng::Ref<eng::RectTransform> getRect;
    glm::vec2 originalPosition{0, 0};  // the resting anchored position, taken at creation
    bool actNow = false;
    bool endedAnimation = false;
    eng::Ref<KDX_ButtonSlideAnimation> playWhenThisEnds;  // moves only once that one has ended
    eng::Ref<eng::AudioSource> slidingAudioSource;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void Animate();
    // Puts the element off screen on its side, at its resting height or column.
    void SetOffset();
};
