/*
 * Calls the app-open manager's resume-from-ads hook before requesting the interstitial.
 */
#include "game/levels/AdsHandler.h"

#include "game/levels/LevelAds.h"

void AdsHandler::ShowAdds() {
    levels::ads::AppOpenAdManagerResumeFromAds();
    levels::ads::ShowInterstitialAd();
}
