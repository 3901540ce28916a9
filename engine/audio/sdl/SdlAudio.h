#pragma once
// The window front end's sound: an SDL audio device playing the game's mix. The mixer takes the
// sources' volume, pitch, pause and 3-D position each frame on the main thread; SDL's audio
// thread pulls the samples, under the device lock.
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"

namespace eng {

class SdlAudio : public AudioMixer {
private:
    unsigned device_ = 0;  // SDL_AudioDeviceID

public:
    // Opens the default output device; null with the reason when there is none.
    static std::unique_ptr<SdlAudio> Create(Engine& engine, std::string& error);
    ~SdlAudio() override;

protected:
    void Lock() override;
    void Unlock() override;

private:
    explicit SdlAudio(Engine& engine) : AudioMixer(engine) {}
    static void Callback(void* user, unsigned char* stream, int bytes);
};

}  // namespace eng
