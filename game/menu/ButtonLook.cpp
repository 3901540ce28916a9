/*
 * Polls the button every late frame and copies its state one way onto caption, lock and face,
 * skipping whichever of them is unset.
 */
#include "game/menu/ButtonLook.h"

#include "engine/core/GameObject.h"

void ButtonLook::LateUpdate() {
    eng::Button* b = button.get();
    bool usable = b && b->IsInteractable();
    if (eng::Text* t = caption.get()) t->color.w = usable ? 1.0f : kDimmedCaptionAlpha;
    if (eng::GameObject* lock = lockIcon.get(); lock && lock->activeSelf() == usable)
        lock->SetActive(!usable);
    if (eng::Image* f = face.get(); f && chosen) f->color = chosen() ? chosenColor : normalColor;
}
