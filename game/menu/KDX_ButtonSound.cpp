/*
 * Subscribes to the button's click event on creation and plays the shared clip from the handler.
 */
#include "game/menu/KDX_ButtonSound.h"

#include "engine/core/GameObject.h"
#include "game/shell/InterfaceSound.h"
#include "game/shell/KDX_Properties.h"

void KDX_ButtonSound::Awake() {
    button = GetComponent<eng::Button>();
    eng::Button* b = button.get();
    if (!b) return;
    // The handler holds a Ref instead of a raw this, so a click after the component is gone does
    // nothing.
    eng::Ref<KDX_ButtonSound> self = this;
    token_ = b->onClick.Subscribe([self] {
        if (KDX_ButtonSound* live = self.get()) live->OnPointerClick();
    });
}

void KDX_ButtonSound::OnDestroy() {
    if (eng::Button* b = button.get(); b && token_) b->onClick.Unsubscribe(token_);
    token_ = 0;
}

void KDX_ButtonSound::OnPointerClick() {
    if (const KDX_Properties* p = KDX_Properties::Instance())
        InterfaceSound::PlayOneShot(p->buttonClickAudioClip);
}
