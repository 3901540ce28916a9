/*
 * Looping is set before playback starts, on every enable; without an AudioSource nothing happens.
 */
#include "game/levels/AlarmSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

void AlarmSound::OnEnable() {
    if (auto* s = GetComponent<eng::AudioSource>()) {
        s->loop = true;
        s->Play();
    }
}
