/*
 * Hides the skip button's object when it is clicked.
 */
#include "game/match/KDX_ButtonSkip.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void KDX_ButtonSkip::Awake() {
    auto* button = GetComponent<eng::Button>();
    if (!button) return;
    // The click handler holds a Ref and checks it, since a click may come after this component is
    // gone.
    eng::Ref<KDX_ButtonSkip> self = this;
    button->onClick.Subscribe([self] {
        if (KDX_ButtonSkip* live = self.get()) live->OnClick();
    });
}

void KDX_ButtonSkip::OnClick() {
    gameObject().SetActive(false);
}
