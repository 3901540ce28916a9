/*
 * Keeps the master volume, the two bus volumes and the pause flag in one record per engine, behind
 * static accessors. Setters only store: the mixer reads the values again on each sync, so a change
 * reaches sounds already playing.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace eng {

namespace {
struct ListenerState {
    float volume = 1;
    float music = 1;
    float effects = 1;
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
float AudioListener::busVolume(AudioBus bus) {
    // Any bus but Music gets the effects level.
    return bus == AudioBus::Music ? g_listener->music : g_listener->effects;
}
void AudioListener::setBusVolume(AudioBus bus, float v) {
    (bus == AudioBus::Music ? g_listener->music : g_listener->effects) = std::clamp(v, 0.0f, 1.0f);
}
bool AudioListener::pause() {
    return g_listener->paused;
}
void AudioListener::setPause(bool paused) {
    g_listener->paused = paused;
}

}  // namespace eng
