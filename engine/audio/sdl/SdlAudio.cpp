#include "engine/audio/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/sdl/Synth.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr float kMasterGain = 0.8f;
constexpr const char* kRecipeFile = "audio/voices.json";

// The desktop's sound servers, then ALSA when there is sound hardware; the other drivers print
// their failures or make no sound. SDL_AUDIODRIVER is obeyed as it is.
std::vector<std::string> AudioDrivers() {
    if (const char* forced = std::getenv("SDL_AUDIODRIVER"); forced && *forced) return {forced};
    std::vector<std::string> out;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        std::string name = SDL_GetAudioDriver(i);
        if (name == "pipewire" || name == "pulseaudio" ||
            (name == "alsa" && std::filesystem::exists("/dev/snd")))
            out.push_back(name);
    }
    return out;
}
}  // namespace

struct SdlAudio::Impl {
    struct Voice {
        std::uint64_t sourceId = 0;
        Ref<AudioSource> source;  // read on the main thread only
        AudioClipRef clip;        // keeps the clip alive while it sounds
        std::unique_ptr<audio::SynthVoice> synth;
        float volumeScale = 1;
        bool oneShot = false;
        // Written by the main thread under the device lock, read by the mixer.
        float gains[kChannels] = {0, 0};
        float pitch = 1;
        bool paused = false;
    };

    Engine* engine = nullptr;
    SDL_AudioDeviceID device = 0;
    audio::RecipeBook recipes;
    std::vector<std::unique_ptr<Voice>> voices;
    std::uint32_t seed = 1;

    static void Callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<Impl*>(user);
        auto* out = reinterpret_cast<float*>(stream);
        int frames = bytes / int(sizeof(float) * kChannels);
        std::fill(out, out + frames * kChannels, 0.0f);
        for (auto& v : self->voices)
            if (!v->paused && !v->synth->finished())
                v->synth->Mix(out, frames, kChannels, v->gains, v->pitch, kSampleRate);
        for (int i = 0; i < frames * kChannels; ++i) out[i] = std::tanh(out[i] * kMasterGain);
    }

    void Start(AudioSource& source, const AudioClipRef& clip, float volumeScale, bool oneShot) {
        if (!clip) return;
        auto v = std::make_unique<Voice>();
        v->sourceId = source.instanceId();
        v->source = &source;
        v->clip = clip;
        v->oneShot = oneShot;
        v->volumeScale = volumeScale;
        v->synth = std::make_unique<audio::SynthVoice>(recipes.Find(clip->voice), clip->pitchHz, clip->length,
                                                       oneShot ? false : source.loop, seed++);
        Sync(*v);
        SDL_LockAudioDevice(device);
        if (!oneShot)
            std::erase_if(voices, [&](const auto& o) { return !o->oneShot && o->sourceId == v->sourceId; });
        voices.push_back(std::move(v));
        SDL_UnlockAudioDevice(device);
    }

    // Gains and pitch from the source and the listener (call under the lock or before adding).
    void Sync(Voice& v) {
        AudioSource* s = v.source.get();
        if (!s) return;
        float gain = s->mute ? 0.0f : std::max(s->volume, 0.0f) * v.volumeScale * AudioListener::volume();
        float pan = 0;
        if (s->spatialBlend > 0) {
            if (auto* listener = engine->FindObjectOfType<AudioListener>()) {
                glm::vec3 d = s->transform().position() - listener->transform().position();
                float dist = glm::length(d);
                gain *= Attenuation(dist, s->minDistance, s->maxDistance, s->spatialBlend);
                if (dist > 1e-3f) pan = glm::dot(d / dist, listener->transform().right()) * s->spatialBlend;
            }
        }
        // Equal-power pan.
        float a = (pan + 1) * 0.25f * 3.14159265f;
        v.gains[0] = gain * std::cos(a) * 1.41421356f;
        v.gains[1] = gain * std::sin(a) * 1.41421356f;
        v.pitch = s->pitch;
        v.paused = AudioListener::pause() && !s->ignoreListenerPause;
    }
};

float SdlAudio::Attenuation(float distance, float minDistance, float maxDistance, float spatialBlend) {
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

std::unique_ptr<SdlAudio> SdlAudio::Create(Engine& engine, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->engine = &engine;
    try {
        impl->recipes.Load(engine.resources().ReadDocument(kRecipeFile));
    } catch (const std::exception& ex) {
        Log::warning(std::string("Audio: no voice recipes (") + ex.what() + "), clips sound as plain tones");
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &Impl::Callback;
    want.userdata = impl.get();
    error = "no sound device";
    for (const std::string& driver : AudioDrivers()) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
        impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (impl->device) break;
        error = std::string("no sound device (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!impl->device) return nullptr;
    SDL_PauseAudioDevice(impl->device, 0);
    return std::unique_ptr<SdlAudio>(new SdlAudio(std::move(impl)));
}

SdlAudio::SdlAudio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlAudio::~SdlAudio() {
    if (AudioSource::backend() == this) AudioSource::setBackend(nullptr);
    SDL_CloseAudioDevice(impl_->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Play(AudioSource& source) {
    impl_->Start(source, source.clip, 1, false);
}

void SdlAudio::PlayOneShot(AudioSource& source, const AudioClipRef& clip, float volumeScale) {
    impl_->Start(source, clip, volumeScale, true);
}

void SdlAudio::Stop(AudioSource& source) {
    SDL_LockAudioDevice(impl_->device);
    std::erase_if(impl_->voices, [&](const auto& v) { return v->sourceId == source.instanceId(); });
    SDL_UnlockAudioDevice(impl_->device);
}

int SdlAudio::voiceCount() const {
    return int(impl_->voices.size());
}

void SdlAudio::OnRender() {
    Impl& m = *impl_;
    SDL_LockAudioDevice(m.device);
    // Finished clips and sources that are gone or stopped leave the mix.
    std::erase_if(m.voices, [](const auto& v) {
        AudioSource* s = v->source.get();
        return v->synth->finished() || !s || (!v->oneShot && !s->isPlaying());
    });
    for (auto& v : m.voices) m.Sync(*v);
    SDL_UnlockAudioDevice(m.device);
}

}  // namespace eng
