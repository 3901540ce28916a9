#pragma once
// Where a back end that makes the sound plugs in; headless there is none, and the sources keep
// their clocks all the same.
#include "engine/audio/AudioClip.h"

namespace eng {

class AudioSource;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(AudioSource& source) = 0;
    virtual void Stop(AudioSource& source) = 0;
    // A clip laid over whatever the source plays; by default the source plays it.
    virtual void PlayOneShot(AudioSource& source, const AudioClipRef& clip, float volumeScale) {
        (void)clip;
        (void)volumeScale;
        Play(source);
    }
};

}  // namespace eng
