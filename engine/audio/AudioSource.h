#pragma once
// A playing sound on an object. The source keeps its own play clock (real time, as sound plays
// on while the game is paused), so that the game sees a clip end when it would.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Component.h"

namespace eng {

class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1;  // 0..1
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    float minDistance = 1;    // m
    float maxDistance = 500;  // m
    float spatialBlend = 0;   // 0 = 2-D, 1 = 3-D
    bool mute = false;
    bool ignoreListenerPause = false;  // plays on while the listener is paused (pause-menu sounds)
    AudioBus bus = AudioBus::Effects;  // the volume level it answers to besides the master

private:
    bool playing_ = false;
    float playTime_ = 0;

public:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void Play();
    void Stop();
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1);
    bool isPlaying() const { return playing_; }
    float playTime() const { return playTime_; }

    static void setBackend(AudioBackend* backend);
    static AudioBackend* backend();
};

}  // namespace eng
