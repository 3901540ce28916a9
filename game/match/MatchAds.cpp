/*
 * Forwards each menu call to the live ads object, looked up afresh every time, so a call without
 * one does nothing. Ad calls test the pointer themselves, while the two analytics calls go through
 * CallLiveGuarded with their name.
 */
#include "game/match/MatchAds.h"

#include <functional>

#include "game/ads/AdController.h"
#include "game/ads/MyAdsFunctions.h"

namespace match::ads {

bool AdsFacadeExists() {
    return AdController::instance() != nullptr;
}

void ShowNativeBannerAd() {
    if (MyAdsFunctions* f = MyAdsFunctions::OfLiveFacade()) f->ShowNativeBannerAd();
}
void HideNativeBannerAd() {
    if (MyAdsFunctions* f = MyAdsFunctions::OfLiveFacade()) f->HideNativeBannerAd();
}
void AppOpenAdManagerResumeFromAds() {
    if (MyAdsFunctions* f = MyAdsFunctions::OfLiveFacade()) f->AppOpenAdManagerResumeFromAds();
}
void ShowInterstitialAd() {
    if (MyAdsFunctions* f = MyAdsFunctions::OfLiveFacade()) f->ShowInterstitialAd();
}
void Onpausepressed(int mode, int level, int freeLevel) {
    // The lambda captures the arguments by reference, so it must run before this function returns.
    MyAdsFunctions::CallLiveGuarded("Onpausepressed",
                                    [&](MyAdsFunctions& f) { f.Onpausepressed(mode, level, freeLevel); });
}
void backToHome(int mode, int level, int freeLevel) {
    MyAdsFunctions::CallLiveGuarded("backToHome",
                                    [&](MyAdsFunctions& f) { f.backToHome(mode, level, freeLevel); });
}

}  // namespace match::ads
