#pragma once
// Emergency-vehicle lights: with the siren on, the two light groups take turns by the second,
// each strobing every third twentieth of a second, and the head lamps wink every four seconds;
// the flash lights alone strobe the first group once a second.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Light;
}

class KDX_LightsSiren : public eng::Component {
public:
    static constexpr float kFlashIntensity = 3;
    static constexpr float kFlashRate = 50;  // per second, towards the flash
    static constexpr float kFadeRate = 10;   // per second, towards dark

    bool sirenOn = false;
    bool flashLightsOn = false;
    std::vector<eng::Ref<eng::Light>> lightGroup1, lightGroup2, headLights;

    void Start() override;
    void Update() override;

    // The lamps' step at `t` seconds since start, over a frame of `dt` seconds.
    void Animate(float t, float dt);

private:
    float started_ = 0;
};
