#pragma once
// One-shot interface sounds: a temporary source on the object that carries the audio listener,
// named after the clip, gone when the clip has played.
#include "engine/audio/AudioSource.h"

class InterfaceSound {
public:
    // Plays `clip` once; returns the temporary source (null without a clip or a listener).
    static eng::AudioSource* PlayOneShot(const eng::AudioClipRef& clip);
    // The same source, not started (the sliding-label sound starts it itself).
    static eng::AudioSource* Create(const eng::AudioClipRef& clip);
};

// Destroys its object once its source has stopped playing.
class OneShotAudio : public eng::Component {
public:
    void Update() override;
};
