#pragma once
// The ad and analytics calls a level makes. Each goes through only when the ads facade exists
// (a gameplay scene opened directly has none, and the level still plays); a failure inside an
// analytics call is caught and ignored.
namespace levels::ads {

void ShowBannerAd();
void HideNativeBannerAd();
void AppOpenAdManagerResumeFromAds();
void ShowInterstitialAd();
void LevelStart(int mode, int level, int freeLevel);
void LevelWinAnalytics(int level);
void LevelFailAnalytics(int mode, int level, int freeLevel);

}  // namespace levels::ads
