/*
 * Darkens the sky, ambient light and directional lights once, on the first update, then looks for
 * the player's car each frame until it can broadcast EnableLights to it. Two separate flags let
 * the scenery change at once even if the car turns up later.
 */
#include "game/levels/NightLevel.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/vehicle/CarController.h"

void NightLevel::Update() {
    if (!sky_) {
        sky_ = true;
        eng::RenderEnvironment& env = eng::RenderSettings::current();
        env.skyTopColor = {0.02f, 0.03f, 0.08f};
        env.skyHorizonColor = {0.08f, 0.09f, 0.16f};
        env.groundColor = {0.04f, 0.04f, 0.05f};
        env.ambientLight = {0.05f, 0.06f, 0.1f};
        // The haze, the far hills and the clouds go dark with the sky, and no sun shows.
        env.fogColor = env.skyHorizonColor;
        env.mountainColor = {0.03f, 0.035f, 0.06f};
        env.cloudCover = 0.2f;
        env.sunDisc = false;
        for (eng::Light* l : eng::FindObjectsOfType<eng::Light>(true))
            if (l->type == eng::Light::Type::Directional) {
                // Taking the minimum can only dim: a light at 1 drops to 0.08, one already at 0.05
                // stays there.
                l->intensity = std::min(l->intensity, kMoon);
                l->color = {0.55f, 0.62f, 0.9f, 1};
            }
        // The lamps are a sibling, searched for under the parent; without either, this step is
        // skipped.
        if (eng::Transform* root = transform().parent())
            if (eng::Transform* lamps = root->Find("finishLamps")) lamps->gameObject().SetActive(true);
    }
    if (lit_ || !lightTheTruck) return;
    if (eng::CarController* car = eng::CarController::PlayerCar()) {
        car->gameObject().BroadcastMessage("EnableLights");
        lit_ = true;
    }
}
