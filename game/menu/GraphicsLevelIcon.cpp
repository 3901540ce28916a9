/*
 * Compares the engine's current quality level with the subclass's level() every frame and swaps
 * the sprite only when it differs.
 */
#include "game/menu/GraphicsLevelIcon.h"

#include "engine/core/GameObject.h"
#include "engine/render/QualitySettings.h"

void GraphicsLevelIcon::Awake() {
    if (!image) image = GetComponent<eng::Image>();
}

void GraphicsLevelIcon::Update() {
    eng::Image* i = image.get();
    if (!i) return;
    const eng::SpriteRef& wanted = eng::QualitySettings::GetQualityLevel() == level() ? onSprite : offSprite;
    if (i->sprite != wanted) i->sprite = wanted;
}
