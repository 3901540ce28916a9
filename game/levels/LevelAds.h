#pragma once
// The ad and analytics calls a level makes. Each goes through only when the ads facade exists
// (a gameplay scene opened directly has none, and the level still plays); a failure inside an
// analytics call is caught and ignored. The calls a match makes too are the match's own.
#include "game/match/MatchAds.h"

namespace levels::ads {

using match::ads::AppOpenAdManagerResumeFromAds;
using match::ads::HideNativeBannerAd;
using match::ads::ShowInterstitialAd;

void ShowBannerAd();
void LevelStart(int mode, int level, int freeLevel);
void LevelWinAnalytics(int level);
void LevelFailAnalytics(int mode, int level, int freeLevel);

}  // namespace levels::ads
