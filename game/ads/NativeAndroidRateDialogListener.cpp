/*
 * Pauses play while the player picks a rating and resumes it when the dialog goes. Start freezes
 * the time scale, starsClicked stores the choice and unlocks the rate button, and both closing
 * handlers end in laterBtnClicked, which restores time and destroys the dialog.
 */
#include "game/ads/NativeAndroidRateDialogListener.h"

#include <charconv>

#include "engine/core/Log.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdController.h"
#include "game/ads/AdUnitSettings.h"
#include "game/ads/InappReviewManager.h"

void NativeAndroidRateDialogListener::Start() {
    eng::Time::setTimeScale(0);
    if (eng::Button* b = rateButton.get()) b->interactable = false;
    if (eng::Text* t = title.get()) t->text = "Enjoying " + AdUnitSettings::Get().productName;
}

void NativeAndroidRateDialogListener::starsClicked(eng::GameObject& star) {
    const std::string& name = star.name();
    int value = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    // The whole name must be a number: "3" passes, "3a" stops early and an empty name gives an
    // error.
    if (ec != std::errc() || end != name.data() + name.size()) {
        // Not a star of ours: keep the choice as it was.
        eng::Log::warning("rating dialog: star object '" + name + "' has no number for a name");
        return;
    }
    index = value;
    // Lights the chosen star and those before it: index 3 lights images 0 to 3.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (eng::Image* img = stars[i].get()) img->sprite = int(i) <= index ? activeStar : passiveStar;
    if (eng::Button* b = rateButton.get()) b->interactable = true;
    if (index >= kGoodRating)
        if (eng::GameObject* p = finalPanel.get()) p->SetActive(true);
}

void NativeAndroidRateDialogListener::rateInStoreClicked() {
    if (index >= kGoodRating) {
        AdConstants::IsAdWasShowing() = true;
        if (AdController* c = AdController::instance())
            if (InappReviewManager* r = c->iapInstance.get()) r->showRateMenu();
        AdConstants::userHasRatedApp();
    }
    laterBtnClicked();
}

void NativeAndroidRateDialogListener::laterBtnClicked() {
    // Any new way to close must pass here, or the time scale stays at zero.
    eng::Time::setTimeScale(1);
    eng::Destroy(gameObject());
}
