#pragma once
// The window front end's sound: an SDL audio device mixing the synthesised voices of the playing
// sources. Each frame it takes the sources' volume, pitch, pause and 3-D position against the
// listener; the mixing itself runs on SDL's audio thread.
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace eng {

class SdlAudio : public EngineSystem, public AudioBackend {
public:
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;

public:
    // Opens the default output device; null with the reason when there is none.
    static std::unique_ptr<SdlAudio> Create(Engine& engine, std::string& error);
    ~SdlAudio() override;

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void PlayOneShot(AudioSource& source, const AudioClipRef& clip, float volumeScale) override;
    void OnRender() override;
    int voiceCount() const;

    // 0..1 gain of a source at `distance` from the listener, from its 2-D/3-D blend and its
    // minimum and maximum distances (full up to the minimum, silent from the maximum on).
    static float Attenuation(float distance, float minDistance, float maxDistance, float spatialBlend);

private:
    explicit SdlAudio(std::unique_ptr<Impl> impl);
};

}  // namespace eng
