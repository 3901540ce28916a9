/*
 * Keeps a source's playing state and clock, and passes play and stop requests to one shared back
 * end when one is set. The clock runs in Update without asking the back end, so a clip also ends
 * on time when there is no sound output.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
AudioBackend* g_backend = nullptr;
}  // namespace

void AudioSource::setBackend(AudioBackend* backend) {
    g_backend = backend;
}

AudioBackend* AudioSource::backend() {
    return g_backend;
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    playing_ = clip != nullptr;
    playTime_ = 0;
    if (playing_ && g_backend) g_backend->Play(*this);
}

void AudioSource::Stop() {
    if (playing_ && g_backend) g_backend->Stop(*this);
    playing_ = false;
}

void AudioSource::PlayOneShot(const AudioClipRef& c, float volumeScale) {
    if (!clip) clip = c;
    // The clock restarts as for Play; the sound goes out as a one-shot over the source.
    playing_ = clip != nullptr;
    playTime_ = 0;
    if (playing_ && g_backend) g_backend->PlayOneShot(*this, c ? c : clip, volumeScale);
}

void AudioSource::Update() {
    if (!playing_) return;
    if (AudioListener::pause() && !ignoreListenerPause) return;
    // Counts clip seconds: at pitch 2 a 3 s clip ends after 1.5 s. The 0.01 floor matches the one
    // in SynthVoice::Mix.
    playTime_ += Time::unscaledDeltaTime() * std::max(pitch, 0.01f);
    if (!loop && clip && playTime_ >= clip->length) playing_ = false;
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace eng
