#pragma once
// The game-facing ad and analytics calls the in-match menus make. Each goes through only when
// the ads facade exists; analytics failures are caught and ignored so a button always finishes
// its own work. The ads layer is not in the build yet: the facade never exists, and the calls
// are skipped (the menus still pause, reload and leave).
namespace match::ads {

bool AdsFacadeExists();

void ShowNativeBannerAd();
void HideNativeBannerAd();
void AppOpenAdManagerResumeFromAds();
void ShowInterstitialAd();
void Onpausepressed(int mode, int level, int freeLevel);
void backToHome(int mode, int level, int freeLevel);

}  // namespace match::ads
