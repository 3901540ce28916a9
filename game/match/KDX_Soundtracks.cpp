/*
 * Awake picks the clip list and claims a global slot, Update starts the next clip whenever the
 * source falls idle, and OnDestroy releases the slot.
 */
#include "game/match/KDX_Soundtracks.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/shell/KDX_Properties.h"

namespace {
eng::Ref<KDX_Soundtracks> g_instance;
}  // namespace

KDX_Soundtracks* KDX_Soundtracks::Instance() {
    return g_instance.get();
}

void KDX_Soundtracks::Awake() {
    source = GetComponent<eng::AudioSource>();
    // Without the shared properties, clips keeps whatever list the component already had.
    if (const KDX_Properties* p = KDX_Properties::Instance()) {
        switch (type) {
            case Type::MainMenu:
                clips = p->mainMenuClips;
                break;
            case Type::FreeRoam:
                clips = p->gameplayClipsFreeRoam;
                break;
            case Type::Highway:
                clips = p->gameplayClipsHighway;
                break;
            case Type::Arena:
                break;  // the scene's own list
        }
    }
    if (eng::AudioSource* s = source.get()) {
        s->ignoreListenerPause = true;
        s->bus = eng::AudioBus::Music;  // the player's music level, apart from the effects
    }
    // One soundtrack per scene: a second one would play over the first.
    if (g_instance.get() && g_instance.get() != this) {
        eng::Destroy(gameObject());
        return;
    }
    g_instance = this;
}

void KDX_Soundtracks::Update() {
    eng::AudioSource* s = source.get();
    if (clips.empty() || !s || s->isPlaying() || !s->isActiveAndEnabled()) return;
    // The index is public and may not fit the chosen list, so it is checked before use.
    if (no < 0 || no >= int(clips.size())) no = 0;
    s->clip = clips[std::size_t(no)];
    // A looping clip would never fall idle, and the next one would never get its turn.
    s->loop = false;
    s->Play();
    no = (no + 1) % int(clips.size());
}

void KDX_Soundtracks::OnDestroy() {
    // A rejected duplicate also ends up here and must not clear the slot that the first soundtrack
    // holds.
    if (g_instance.get() == this) g_instance = nullptr;
}
