/*
 * Moves an element in a straight line at constant speed from an off-screen offset to its resting
 * position. Awake records that position and parks the element. Animate only arms the motion and
 * picks the sound source, while Update does the moving once the slide it waits for has ended. A
 * step needs actNow set and endedAnimation clear.
 */
#include "game/menu/KDX_ButtonSlideAnimation.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/shell/InterfaceSound.h"
#include "game/shell/KDX_Properties.h"

void KDX_ButtonSlideAnimation::Awake() {
    getRect = GetComponent<eng::RectTransform>();
    // Read before SetOffset overwrites it, or the resting place would be lost.
    if (eng::RectTransform* rt = getRect.get()) originalPosition = rt->anchoredPosition;
    SetOffset();
}

void KDX_ButtonSlideAnimation::OnEnable() {
    if (!actWhenEnabled) return;
    // Parks the element again and clears the end flag, without which Update would return early and
    // the slide would play only once.
    SetOffset();
    endedAnimation = false;
    Animate();
}

void KDX_ButtonSlideAnimation::SetOffset() {
    eng::RectTransform* rt = getRect.get();
    if (!rt) return;
    switch (slideFrom) {
        case SlideFrom::Left:
            rt->anchoredPosition = {-kSideOffset, originalPosition.y};
            break;
        case SlideFrom::Right:
            rt->anchoredPosition = {kSideOffset, originalPosition.y};
            break;
        case SlideFrom::Top:
            rt->anchoredPosition = {originalPosition.x, kEdgeOffset};
            break;
        case SlideFrom::Buttom:
            rt->anchoredPosition = {originalPosition.x, -kEdgeOffset};
            break;
    }
}

void KDX_ButtonSlideAnimation::Animate() {
    const KDX_Properties* props = KDX_Properties::Instance();
    const eng::AudioClipRef clip = props ? props->labelSlideAudioClip : nullptr;
    // Slides that start together share one sound: the first one makes it, the others find it by
    // the clip's name until it is gone.
    eng::AudioSource* source = nullptr;
    if (clip) {
        if (eng::GameObject* existing = eng::Engine::Current().FindByName(clip->name))
            source = existing->GetComponent<eng::AudioSource>();
        if (!source) {
            source = InterfaceSound::Create(clip);
            if (source) eng::Destroy(source->gameObject(), clip->length);
        }
    }
    slidingAudioSource = source;
    actNow = true;
}

void KDX_ButtonSlideAnimation::Update() {
    if (!actNow || endedAnimation) return;
    if (const KDX_ButtonSlideAnimation* before = playWhenThisEnds.get(); before && !before->endedAnimation)
        return;
    eng::RectTransform* rt = getRect.get();
    if (!rt) return;
    eng::AudioSource* source = slidingAudioSource.get();
    if (source && !source->isPlaying() && playSound) source->Play();

    const float step = kSpeed * float(eng::Time::unscaledDeltaTime());
    const glm::vec2 to = originalPosition - rt->anchoredPosition;
    const float left = glm::length(to);
    // The last step is clamped, so the element cannot overshoot and a zero distance is never
    // divided by. At 60 frames a second a step is 3000 / 60 = 50 units, so 1000 units take about
    // 20 frames.
    rt->anchoredPosition = left <= step ? originalPosition : rt->anchoredPosition + to / left * step;

    if (glm::length(originalPosition - rt->anchoredPosition) < kArriveDistance) {
        if (source && source->isPlaying() && playSound) source->Stop();
        rt->anchoredPosition = originalPosition;
        endedAnimation = true;
    }
    // A slide not tied to enabling switches its component off once it has arrived.
    if (endedAnimation && !actWhenEnabled) setEnabled(false);
}
