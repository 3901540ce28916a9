/*
 * Turns playing sources into synthesised voices and mixes them into interleaved samples. Play and
 * PlayOneShot both go through Start, which builds a voice from the clip's recipe; OnRender then
 * drops voices that are done and copies each source's gain, pitch and pause into its voice, so
 * Render needs no scene objects. The voice list is changed under the lock, as Render may run on
 * another thread. While recording, OnRender also renders the frame's samples itself.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
constexpr float kMasterGain = 0.8f;
constexpr const char* kRecipeFile = "audio/voices.json";
constexpr double kLongestFrame = 0.25;  // s: a stalled frame records no more than this
}  // namespace

struct AudioMixer::Voice {
    // Lets Start and Stop match voices by number, without resolving the source.
    std::uint64_t sourceId = 0;
    Ref<AudioSource> source;  // read on the main thread only
    AudioClipRef clip;        // keeps the clip alive while it sounds
    std::unique_ptr<audio::SynthVoice> synth;
    float volumeScale = 1;
    bool oneShot = false;
    // Written by the main thread under the lock, read by the mix.
    float gains[kChannels] = {0, 0};
    float pitch = 1;
    bool paused = false;
};

AudioMixer::AudioMixer(Engine& engine) : engine_(&engine) {
    try {
        recipes_.Load(engine.resources().ReadDocument(kRecipeFile));
    } catch (const std::exception& ex) {
        Log::warning(std::string("Audio: no voice recipes (") + ex.what() + "), clips sound as plain tones");
    }
}

AudioMixer::~AudioMixer() {
    // Unplugs only itself; a back end set since then stays.
    if (AudioSource::backend() == this) AudioSource::setBackend(nullptr);
}

float AudioMixer::Attenuation(float distance, float minDistance, float maxDistance, float spatialBlend) {
    float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    float g;
    if (distance <= minDistance)
        g = 1;
    else if (distance >= maxDistance)
        g = 0;
    else if (minDistance > 0)  // inverse distance, shifted to meet zero at the maximum
        g = (minDistance / distance - minDistance / maxDistance) / (1 - minDistance / maxDistance);
    else
        g = 1 - distance / maxDistance;
    return 1 + (g - 1) * blend;
}

void AudioMixer::Start(AudioSource& source, const AudioClipRef& clip, float volumeScale, bool oneShot) {
    if (!clip) return;
    auto v = std::make_unique<Voice>();
    v->sourceId = source.instanceId();
    v->source = &source;
    v->clip = clip;
    v->oneShot = oneShot;
    v->volumeScale = volumeScale;
    v->synth = std::make_unique<audio::SynthVoice>(recipes_.Find(clip->voice), clip->pitchHz, clip->length,
                                                   oneShot ? false : source.loop, seed_++);
    // A voice starts with zero gains, so it is synced before the mix can see it.
    Sync(*v);
    Lock();
    // A new Play replaces the source's earlier main voice; one-shots overlap freely.
    if (!oneShot)
        std::erase_if(voices_, [&](const auto& o) { return !o->oneShot && o->sourceId == v->sourceId; });
    voices_.push_back(std::move(v));
    Unlock();
}

void AudioMixer::Sync(Voice& v) {
    AudioSource* s = v.source.get();
    if (!s) return;
    float gain = s->mute ? 0.0f
                         : std::max(s->volume, 0.0f) * v.volumeScale * AudioListener::volume() *
                               AudioListener::busVolume(s->bus);
    float pan = 0;
    if (s->spatialBlend > 0) {
        // Without a listener a 3-D source plays centred and unattenuated.
        if (auto* listener = engine_->FindObjectOfType<AudioListener>()) {
            glm::vec3 d = s->transform().position() - listener->transform().position();
            float dist = glm::length(d);
            gain *= Attenuation(dist, s->minDistance, s->maxDistance, s->spatialBlend);
            // At the listener's own position there is no direction to divide out, so the sound
            // stays centred.
            if (dist > 1e-3f) pan = glm::dot(d / dist, listener->transform().right()) * s->spatialBlend;
        }
    }
    // Equal-power pan.
    float a = (pan + 1) * 0.25f * 3.14159265f;
    // The factor of root two gives a centred sound a gain of 1 per side; panned fully right it is
    // 0 and 1.41.
    v.gains[0] = gain * std::cos(a) * 1.41421356f;
    v.gains[1] = gain * std::sin(a) * 1.41421356f;
    v.pitch = s->pitch;
    v.paused = AudioListener::pause() && !s->ignoreListenerPause;
}

void AudioMixer::Play(AudioSource& source) {
    Start(source, source.clip, 1, false);
}

void AudioMixer::PlayOneShot(AudioSource& source, const AudioClipRef& clip, float volumeScale) {
    Start(source, clip, volumeScale, true);
}

void AudioMixer::Stop(AudioSource& source) {
    Lock();
    // Takes the source's one-shots too.
    std::erase_if(voices_, [&](const auto& v) { return v->sourceId == source.instanceId(); });
    Unlock();
}

int AudioMixer::voiceCount() const {
    return int(voices_.size());
}

void AudioMixer::Render(float* out, int frames) {
    std::fill(out, out + std::size_t(frames) * kChannels, 0.0f);
    for (auto& v : voices_)
        if (!v->paused && !v->synth->finished())
            v->synth->Mix(out, frames, kChannels, v->gains, v->pitch, kSampleRate);
    // Loud sums bend towards 1 instead of clipping: 2.0 becomes tanh(1.6), about 0.92.
    for (std::size_t i = 0; i < std::size_t(frames) * kChannels; ++i)
        out[i] = std::tanh(out[i] * kMasterGain);
}

void AudioMixer::StartRecording() {
    recording_ = true;
    pendingFrames_ = 0;
    recorded_.clear();
}

void AudioMixer::OnRender() {
    Lock();
    // Finished clips and sources that are gone or stopped leave the mix.
    std::erase_if(voices_, [](const auto& v) {
        AudioSource* s = v->source.get();
        // One-shots ignore isPlaying and run until their synth finishes.
        return v->synth->finished() || !s || (!v->oneShot && !s->isPlaying());
    });
    for (auto& v : voices_) Sync(*v);
    Unlock();
    if (!recording_) return;
    pendingFrames_ += std::min(engine_->time().unscaledDeltaTime, kLongestFrame) * kSampleRate;
    const int frames = int(pendingFrames_);
    // The fraction carries over so the recording keeps pace: of 800.5 pending, 800 are rendered
    // and 0.5 waits.
    pendingFrames_ -= frames;
    const std::size_t at = recorded_.size();
    recorded_.resize(at + std::size_t(frames) * kChannels);
    Render(recorded_.data() + at, frames);
}

}  // namespace eng
