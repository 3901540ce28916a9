/*
 * Check and Update meet only in the stored preference: one flips it, the other reads it every
 * frame.
 */
#include "game/menu/KDX_GraphicsLensFlares.h"

#include "engine/core/GameObject.h"
#include "engine/services/Prefs.h"
#include "game/shell/PrefKeys.h"

void KDX_GraphicsLensFlares::Awake() {
    if (!image) image = GetComponent<eng::Image>();
}

void KDX_GraphicsLensFlares::Check() {
    // The default matters: with nothing stored yet, the first press has to turn the flares off.
    const int now = eng::Prefs::getInt(keys::kLensFlares, keys::kLensFlaresDefault);
    eng::Prefs::setInt(keys::kLensFlares, now == 0 ? 1 : 0);
}

void KDX_GraphicsLensFlares::Update() {
    eng::Image* i = image.get();
    if (!i) return;
    const bool on = eng::Prefs::getInt(keys::kLensFlares, keys::kLensFlaresDefault) == 1;
    const eng::SpriteRef& wanted = on ? onSprite : offSprite;
    if (i->sprite != wanted) i->sprite = wanted;
}
