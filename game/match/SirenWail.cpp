/*
 * Starts the wail on enabling, provided the siren is on and the source is not already playing.
 */
#include "game/match/SirenWail.h"

#include "engine/core/GameObject.h"
#include "game/match/KDX_LightsSiren.h"

void SirenWail::OnEnable() {
    eng::AudioSource* source = wail.get();
    const auto* lights = GetComponent<KDX_LightsSiren>();
    if (source && lights && lights->sirenOn && !source->isPlaying()) source->Play();
}
