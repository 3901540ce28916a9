/*
 * Creates audio sources under the listener's object for interface sounds. Create sets one up
 * without starting it; PlayOneShot adds a OneShotAudio, which removes the object when the sound
 * ends, and starts it.
 */
#include "game/shell/InterfaceSound.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"

eng::AudioSource* InterfaceSound::Create(const eng::AudioClipRef& clip) {
    if (!clip) return nullptr;
    auto* listener = eng::FindObjectOfType<eng::AudioListener>();
    if (!listener) return nullptr;
    eng::GameObject& go = listener->gameObject().scene().CreateGameObject(clip->name);
    go.transform().SetParent(&listener->transform(), false);
    auto& source = go.AddComponent<eng::AudioSource>();
    source.clip = clip;
    source.minDistance = 0;
    source.maxDistance = 0;
    source.volume = 1;
    source.loop = false;
    // The interface speaks over the pause menu: a click there is heard like any other.
    source.ignoreListenerPause = true;
    return &source;
}

eng::AudioSource* InterfaceSound::PlayOneShot(const eng::AudioClipRef& clip) {
    eng::AudioSource* source = Create(clip);
    if (!source) return nullptr;
    // Added only here: a source taken straight from Create has nothing that removes it when it
    // stops.
    source->gameObject().AddComponent<OneShotAudio>();
    source->Play();
    return source;
}

void OneShotAudio::Update() {
    auto* source = GetComponent<eng::AudioSource>();
    if (!source) return;
    if (!source->isPlaying()) eng::Destroy(gameObject());
}
