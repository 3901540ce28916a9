/*
 * Forwards a click on the object's own button to the main menu, which is looked up anew at each
 * click.
 */
#include "game/menu/KDX_SelectScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/menu/KDX_MenuHandlerMainMenu.h"

void KDX_SelectScene::Awake() {
    if (auto* button = GetComponent<eng::Button>()) {
        eng::Ref<KDX_SelectScene> self(this);
        // The lambda holds a reference instead of this, so a click after the component is gone
        // does nothing.
        clickToken_ = button->onClick.Subscribe([self] {
            if (KDX_SelectScene* s = self.get()) s->OnClick();
        });
    }
}

void KDX_SelectScene::OnDestroy() {
    if (auto* button = GetComponent<eng::Button>(); button && clickToken_)
        button->onClick.Unsubscribe(clickToken_);
}

void KDX_SelectScene::OnClick() {
    if (KDX_MenuHandlerMainMenu* menu = KDX_MenuHandlerMainMenu::Instance()) menu->SelectScene(sceneName);
}
