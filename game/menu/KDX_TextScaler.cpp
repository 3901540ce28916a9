/*
 * Compares the label with its text of the previous frame; oldText starts empty, so a label that
 * already has text pulses at once.
 */
#include "game/menu/KDX_TextScaler.h"

#include "engine/core/GameObject.h"

void KDX_TextScaler::Awake() {
    text = GetComponent<eng::Text>();
    animation = GetComponent<eng::Animation>();
}

void KDX_TextScaler::Update() {
    eng::Text* t = text.get();
    if (!t) return;
    if (t->text != oldText) {
        if (eng::Animation* a = animation.get()) {
            if (a->isPlaying()) a->Stop();
            a->Play();
        }
    }
    oldText = t->text;
}
