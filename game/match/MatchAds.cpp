#include "game/match/MatchAds.h"

namespace match::ads {

bool AdsFacadeExists() {
    return false;  // the facade comes with the ads layer
}

// Until the facade exists there is nothing to call; its calls belong inside these guards.
void ShowNativeBannerAd() {
    if (!AdsFacadeExists()) return;
}
void HideNativeBannerAd() {
    if (!AdsFacadeExists()) return;
}
void AppOpenAdManagerResumeFromAds() {
    if (!AdsFacadeExists()) return;
}
void ShowInterstitialAd() {
    if (!AdsFacadeExists()) return;
}
void Onpausepressed(int, int, int) {
    if (!AdsFacadeExists()) return;
}
void backToHome(int, int, int) {
    if (!AdsFacadeExists()) return;
}

}  // namespace match::ads
