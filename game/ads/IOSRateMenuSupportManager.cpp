/*
 * Holds the game at time scale 0 while a short countdown swaps the loading text for the OK text.
 */
#include "game/ads/IOSRateMenuSupportManager.h"

namespace {
void Show(const eng::Ref<eng::Text>& t, bool on) {
    if (eng::Text* text = t.get()) text->gameObject().SetActive(on);
}
}  // namespace

void IOSRateMenuSupportManager::Start() {
    eng::Time::setTimeScale(0);
    Show(txt_Loading, true);
    Show(txt_Ok, false);
}

void IOSRateMenuSupportManager::Update() {
    // Repeated each frame so that other code cannot resume play under the overlay.
    eng::Time::setTimeScale(0);
    if (timer >= 0) {
        // Unscaled time, since scaled time stands still here. From 1 at 1.2 per second, the
        // countdown passes zero after about 0.83 s.
        timer -= kTimerRate * eng::Time::unscaledDeltaTime();
    } else {
        Show(txt_Loading, false);
        Show(txt_Ok, true);
    }
}

void IOSRateMenuSupportManager::okButtonCLicked() {
    eng::Time::setTimeScale(1);
    eng::Destroy(gameObject());
}
