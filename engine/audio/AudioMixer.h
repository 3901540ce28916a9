#pragma once
// The game's mix: one synthesised voice per playing source or one-shot, with the source's volume,
// pitch, pause and 3-D position against the listener taken once a frame. A device back end
// (SdlAudio) pulls samples from it on its own thread; headless, the mixer can instead render each
// frame's share of samples into a recording, so tests hear what a player would.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"

namespace eng {

class AudioMixer : public EngineSystem, public AudioBackend {
private:
    struct Voice;

    Engine* engine_;
    audio::RecipeBook recipes_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::uint32_t seed_ = 1;
    bool recording_ = false;
    double pendingFrames_ = 0;  // fractions of a sample frame carried between game frames
    std::vector<float> recorded_;

public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;  // interleaved left, right

    // Reads the voice recipes from the engine's content ("audio/voices.json").
    explicit AudioMixer(Engine& engine);
    ~AudioMixer() override;

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void PlayOneShot(AudioSource& source, const AudioClipRef& clip, float volumeScale) override;
    // Drops finished voices and those of stopped or destroyed sources, then takes the sources'
    // gains and pitch; while recording, renders the frame's samples.
    void OnRender() override;

    // Overwrites `frames` interleaved stereo frames of `out` with the mix, limited softly to -1..1.
    void Render(float* out, int frames);
    int voiceCount() const;

    // Headless recording: every frame from now on adds unscaled-delta-time worth of samples.
    void StartRecording();
    bool recording() const { return recording_; }
    const std::vector<float>& recorded() const { return recorded_; }

    // 0..1 gain of a source at `distance` from the listener, from its 2-D/3-D blend and its
    // minimum and maximum distances (full up to the minimum, silent from the maximum on).
    static float Attenuation(float distance, float minDistance, float maxDistance, float spatialBlend);

protected:
    // A device back end guards the voices against its audio thread here.
    virtual void Lock() {}
    virtual void Unlock() {}

private:
    void Start(AudioSource& source, const AudioClipRef& clip, float volumeScale, bool oneShot);
    void Sync(Voice& v);
};

}  // namespace eng
