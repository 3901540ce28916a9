/*
 * Counts whole seconds since the start and begins a call when that count is a multiple of the
 * animal's period, unless its previous source still plays.
 */
#include "game/match/KDX_SFXAmbient.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/shell/InterfaceSound.h"

void KDX_SFXAmbient::Start() {
    started_ = eng::Time::time();
}

void KDX_SFXAmbient::Update() {
    const long s = long(std::floor(eng::Time::time() - started_));
    // Second 0 divides by both periods, so both animals call at once, and again at second 140.
    if (s % kWolfEvery == 0) {
        if (eng::AudioSource* wolf = wolfSource.get(); wolf && wolf->isPlaying()) return;
        Call(wolfSound, wolfSource, wolfSecond_, s);
    }
    if (s % kOwlEvery == 0) {
        if (eng::AudioSource* owl = owlSource.get(); owl && owl->isPlaying()) return;
        Call(owlSound, owlSource, owlSecond_, s);
    }
}

void KDX_SFXAmbient::Call(const eng::AudioClipRef& clip, eng::Ref<eng::AudioSource>& source, long& lastSecond,
                          long second) {
    // The initial -1 differs from second 0, which lets the first call through.
    if (!clip || second == lastSecond) return;
    lastSecond = second;
    eng::GameObject& go = gameObject().scene().CreateGameObject(clip->name);
    go.transform().SetParent(&transform(), false);
    auto& s = go.AddComponent<eng::AudioSource>();
    s.clip = clip;
    s.volume = kVolume;
    go.AddComponent<OneShotAudio>();
    s.Play();
    // Kept so that Update can see whether this call is still sounding.
    source = &s;
}
