#pragma once
// Sound: clips, sources and the listener. The source keeps its own play clock (real time, as
// sound plays on while the game is paused), so that the game sees a clip end when it would.
// A back end that makes the sound plugs in through AudioBackend; headless there is none.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"

namespace eng {

class AudioClip : public Asset {
public:
    AudioClip() = default;
    AudioClip(std::string clipName, float lengthSeconds) : length(lengthSeconds) {
        name = std::move(clipName);
    }
    float length = 0;  // seconds
    // How a synthesising back end voices the clip (tone, noise, engine, chime...).
    std::string voice = "tone";
    float pitchHz = 440;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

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

private:
    bool playing_ = false;
    float playTime_ = 0;
};

class AudioListener : public Component {
public:
    // The master volume, 0 = muted.
    static float volume();
    static void setVolume(float v);
    // Pauses every source except those that ignore the listener's pause; their clocks stop too.
    static bool pause();
    static void setPause(bool paused);
};

}  // namespace eng
