#pragma once
// The game-facing ad and analytics calls the in-match menus make. Each goes through only when
// the ads facade exists (a gameplay scene opened directly has none, and the menus still pause,
// reload and leave); analytics failures are caught and ignored so a button always finishes.
namespace match::ads {

bool AdsFacadeExists();

void ShowNativeBannerAd();
void HideNativeBannerAd();
void AppOpenAdManagerResumeFromAds();
void ShowInterstitialAd();
void Onpausepressed(int mode, int level, int freeLevel);
void backToHome(int mode, int level, int freeLevel);

}  // namespace match::ads
