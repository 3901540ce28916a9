/*
 * Connects the mixer to an SDL audio device. Create tries the drivers in turn until one opens a
 * device, then starts it; from then on SDL calls Callback on its audio thread, which renders
 * straight into SDL's buffer. Lock and Unlock hold that callback off while the main thread changes
 * the voices.
 */
#include "engine/audio/sdl/SdlAudio.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioSource.h"

namespace eng {

namespace {
// The desktop's sound servers, then ALSA when there is sound hardware; the other drivers print
// their failures or make no sound. SDL_AUDIODRIVER is obeyed as it is (the disk driver records).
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

void SdlAudio::Callback(void* user, unsigned char* stream, int bytes) {
    auto* self = static_cast<SdlAudio*>(user);
    // SDL counts bytes, Render counts stereo frames of 8 bytes: 8192 bytes are 1024 frames.
    self->Render(reinterpret_cast<float*>(stream), bytes / int(sizeof(float) * kChannels));
}

std::unique_ptr<SdlAudio> SdlAudio::Create(Engine& engine, std::string& error) {
    std::unique_ptr<SdlAudio> audio(new SdlAudio(engine));
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    // The mixer lives on the heap, so this pointer stays valid when the unique_ptr is returned.
    want.userdata = audio.get();
    error = "no sound device";
    for (const std::string& driver : AudioDrivers()) {
        // The hint has to be set before the subsystem starts, as that is when SDL picks its
        // driver.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
        // Allowing no changes makes SDL convert for the hardware, so the callback gets the format
        // asked for.
        audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio->device_) break;
        error = std::string("no sound device (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!audio->device_) return nullptr;
    // SDL opens devices paused; this starts the callbacks.
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    if (AudioSource::backend() == this) AudioSource::setBackend(nullptr);
    // Closing the device ends the callbacks before the base class destroys the voices they read.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Lock() {
    SDL_LockAudioDevice(device_);
}

void SdlAudio::Unlock() {
    SDL_UnlockAudioDevice(device_);
}

}  // namespace eng
