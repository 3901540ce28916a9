#include "game/levels/LevelAds.h"

#include <functional>

#include "game/ads/AdController.h"
#include "game/ads/MyAdsFunctions.h"

namespace levels::ads {

namespace {
MyAdsFunctions* Calls() {
    return MyAdsFunctions::OfLiveFacade();
}
void Guarded(const std::function<void(MyAdsFunctions&)>& call) {
    MyAdsFunctions::CallLiveGuarded(call);
}
}  // namespace

void ShowBannerAd() {
    if (MyAdsFunctions* f = Calls()) f->ShowBannerAd();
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
void LevelStart(int mode, int level, int freeLevel) {
    Guarded([&](MyAdsFunctions& f) { f.LevelStart(mode, level, freeLevel); });
}
void LevelWinAnalytics(int level) {
    Guarded([&](MyAdsFunctions& f) { f.LevelWinAnalytics(level); });
}
void LevelFailAnalytics(int mode, int level, int freeLevel) {
    Guarded([&](MyAdsFunctions& f) { f.LevelFailAnalytics(mode, level, freeLevel); });
}

}  // namespace levels::ads
