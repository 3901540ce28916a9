/*
 * Each instance stands for one value of a single stored choice. Check writes that value and Update
 * compares against it every frame, so pressing one button also unlights the other without either
 * knowing about its counterpart.
 */
#include "game/menu/KDX_ControllerType.h"

#include "engine/core/GameObject.h"
#include "engine/services/Prefs.h"
#include "game/shell/PrefKeys.h"

void KDX_ControllerType::Awake() {
    sprite = GetComponent<eng::Image>();
    // Kept as the unlit look that Update returns to.
    if (eng::Image* image = sprite.get()) defaultTexture = image->sprite;
}

void KDX_ControllerType::Check() {
    const bool tilt = type == ControllerType::accelerometer;
    eng::Prefs::setInt(keys::kControllerType, int(type));
    if (eng::GameObject* player = eng::GameObject::FindWithTag("Player"))
        player->BroadcastMessage(tilt ? "EnableAccelerometer" : "DisableAccelerometer");
}

void KDX_ControllerType::Update() {
    eng::Image* image = sprite.get();
    if (!image) return;
    const bool chosen = eng::Prefs::getInt(keys::kControllerType) == int(type);
    const eng::SpriteRef& wanted = chosen ? enabledTexture : defaultTexture;
    if (image->sprite != wanted) image->sprite = wanted;
}
