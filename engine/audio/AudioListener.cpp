#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace eng {

namespace {
struct ListenerState {
    float volume = 1;
    bool paused = false;
};
PerEngine<ListenerState> g_listener;
}  // namespace

float AudioListener::volume() {
    return g_listener->volume;
}
void AudioListener::setVolume(float v) {
    g_listener->volume = std::clamp(v, 0.0f, 1.0f);
}
bool AudioListener::pause() {
    return g_listener->paused;
}
void AudioListener::setPause(bool paused) {
    g_listener->paused = paused;
}

}  // namespace eng
