/*
 * Places the award text by projecting the player's world position through the chase camera into
 * canvas coordinates, then plays the pop-up animation. Start finds the child text and animation,
 * while ShowPoints looks up the scene objects when first needed and keeps them.
 */
#include "game/match/KDX_Viewport.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Animation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/KDX_MenuHandlerGameplay.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/match/KDX_VehicleCamera.h"
#include "game/match/SceneInstance.h"

KDX_Viewport* KDX_Viewport::Instance() {
    return match::SceneInstance<KDX_Viewport>();
}

void KDX_Viewport::Start() {
    text = GetComponentInChildren<eng::Text>(true);
    anim = GetComponentInChildren<eng::Animation>(true);
}

void KDX_Viewport::ShowPoints(int points) {
    if (!text) return;
    // Each lookup runs again on later calls until it succeeds, so objects that appear after this
    // one are still found.
    if (!mainCamera)
        if (auto* rig = eng::FindObjectOfType<KDX_VehicleCamera>())
            mainCamera = rig->GetComponentInChildren<eng::Camera>();
    if (!player)
        if (auto* handler = eng::FindObjectOfType<KDX_PlayerHandler>()) player = &handler->gameObject();
    if (!wsRT)
        if (KDX_MenuHandlerGameplay* menu = KDX_MenuHandlerGameplay::Instance())
            if (eng::GameObject* canvas = menu->gameplayCanvas.get())
                wsRT = canvas->GetComponent<eng::RectTransform>();
    if (!mainCamera || !player || !wsRT) return;

    glm::vec3 v = mainCamera->WorldToViewportPoint(player->transform().position());
    eng::Rect r = wsRT->rect();
    // Viewport coordinates start at a corner, local ones at the centre: on a canvas 1920 wide,
    // 0.75 becomes 1440 - 960 = 480.
    glm::vec2 local(v.x * r.width - r.width / 2, v.y * r.height - r.height / 2);
    if (auto* rt = GetComponent<eng::RectTransform>()) rt->anchoredPosition = local;
    transform().setLocalPosition({local, 0});

    text->text = std::to_string(points);
    if (eng::Animation* a = anim.get()) {
        // An award that arrives during the animation cuts it short and plays it anew.
        if (a->isPlaying()) a->Stop();
        a->Play();
    }
}
