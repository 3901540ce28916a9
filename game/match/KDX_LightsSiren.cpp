/*
 * Moves lamp intensities part of the way towards a flash or dark level each frame, choosing the
 * target from the time since Start.
 */
#include "game/match/KDX_LightsSiren.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Light.h"

namespace {

void Ease(const std::vector<eng::Ref<eng::Light>>& group, float target, float fraction) {
    for (const auto& ref : group)
        if (eng::Light* light = ref.get()) light->intensity += (target - light->intensity) * fraction;
}

}  // namespace

void KDX_LightsSiren::Start() {
    started_ = eng::Time::time();
}

void KDX_LightsSiren::Update() {
    Animate(eng::Time::time() - started_, eng::Time::deltaTime());
}

void KDX_LightsSiren::Animate(float t, float dt) {
    // The clamp keeps a long frame from overshooting the target: at 0.01 s the flash step is half
    // the gap, from 0.02 s on it is all of it.
    const float flash = std::clamp(kFlashRate * dt, 0.0f, 1.0f);
    const float fade = std::clamp(kFadeRate * dt, 0.0f, 1.0f);
    const long second = long(std::floor(t));
    const long twentieth = long(std::floor(20 * t));
    const long tenth = long(std::floor(10 * t));
    if (sirenOn) {
        if (second % 2 == 0 && twentieth % 3 == 0) {
            Ease(lightGroup1, kFlashIntensity, flash);
        } else {
            Ease(lightGroup1, 0, fade);
            Ease(lightGroup2, twentieth % 3 == 0 ? kFlashIntensity : 0.0f, twentieth % 3 == 0 ? flash : fade);
        }
        // Tenths 0, 40, 80 and so on flash, giving 0.1 s of light every 4 s.
        Ease(headLights, tenth % 40 == 0 ? kFlashIntensity : 0.0f, tenth % 40 == 0 ? flash : fade);
    }
    if (flashLightsOn) {
        if (twentieth % 2 == 0 && twentieth % 20 == 0)
            Ease(lightGroup1, kFlashIntensity, flash);
        else if (twentieth % 2 == 1)
            Ease(lightGroup1, 0, fade);
    }
}
