#include "game/match/MatchAds.h"

#include <functional>

#include "game/ads/AdController.h"
#include "game/ads/MyAdsFunctions.h"

namespace match::ads {

namespace {
MyAdsFunctions* Calls() {
    return MyAdsFunctions::OfLiveFacade();
}
void Guarded(const std::function<void(MyAdsFunctions&)>& call) {
    MyAdsFunctions::CallLiveGuarded(call);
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
