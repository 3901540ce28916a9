#pragma once
// The night's wildlife: a wolf howls every 20 seconds of running time and an owl hoots every 28,
// each from a temporary source on this object, and neither ever over its own last call.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class KDX_SFXAmbient : public eng::Component {
public:
    static constexpr long kWolfEvery = 20;  // s
    static constexpr long kOwlEvery = 28;   // s
    static constexpr float kVolume = 0.2f;

    eng::AudioClipRef wolfSound, owlSound;
    eng::Ref<eng::AudioSource> wolfSource, owlSource;  // the temporary sources, while they live

    void Start() override;
    void Update() override;

private:
    float started_ = 0;
    // The second each call last started in: a call shorter than a second, or the clock held by a
    // pause, must not start it again within the same second.
    long wolfSecond_ = -1, owlSecond_ = -1;

    void Call(const eng::AudioClipRef& clip, eng::Ref<eng::AudioSource>& source, long& lastSecond,
              long second);
};
