#include "game/match/MatchAds.h"

#include <functional>

#include "game/ads/AdController.h"
#include "game/ads/MyAdsFunctions.h"

namespace match::ads {

namespace {
// The game-facing calls of the live facade, or null when there is none (a gameplay scene opened
// directly, a test without the ads object).
MyAdsFunctions* Calls() {
    return MyAdsFunctions::OfLiveFacade();
}

// Analytics never stops a button.
void Guarded(const std::function<void(MyAdsFunctions&)>& call) {
    if (MyAdsFunctions* f = Calls()) {
        try {
            call(*f);
        } catch (...) {
        }
    }
}
}  // namespace

bool AdsFacadeExists() {
    return AdController::instance() != nullptr;
}

void ShowNativeBannerAd() {
    if (MyAdsFunctions* f = Calls()) f->ShowNativeBannerAd();
}
void HideNativeBannerAd() {
    if (MyAdsFunctions* f = Calls()) f->HideNativeBannerAd();
}
void AppOpenAdManagerResumeFromAds() {
    if (MyAdsFunctions* f = Calls()) f->AppOpenAdManagerResumeFromAds();
}
void ShowInterstitialAd() {
    if (MyAdsFunctions* f = Calls()) f->ShowInterstitialAd();
}
void Onpausepressed(int mode, int level, int freeLevel) {
    Guarded([&](MyAdsFunctions& f) { f.Onpausepressed(mode, level, freeLevel); });
}
void backToHome(int mode, int level, int freeLevel) {
    Guarded([&](MyAdsFunctions& f) { f.backToHome(mode, level, freeLevel); });
}

}  // namespace match::ads
