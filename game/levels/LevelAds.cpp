/*
 * Forwards a level's ad and analytics calls to the live MyAdsFunctions, which is looked up at each
 * call and never kept here.
 */
#include "game/levels/LevelAds.h"

#include <functional>

#include "game/ads/MyAdsFunctions.h"

namespace levels::ads {

void ShowBannerAd() {
    if (MyAdsFunctions* f = MyAdsFunctions::OfLiveFacade()) f->ShowBannerAd();
}
// The lambda captures the arguments by reference, so it has to run before this function returns.
void LevelStart(int mode, int level, int freeLevel) {
    MyAdsFunctions::CallLiveGuarded("LevelStart",
                                    [&](MyAdsFunctions& f) { f.LevelStart(mode, level, freeLevel); });
}
void LevelWinAnalytics(int level) {
    MyAdsFunctions::CallLiveGuarded("LevelWinAnalytics",
                                    [&](MyAdsFunctions& f) { f.LevelWinAnalytics(level); });
}
void LevelFailAnalytics(int mode, int level, int freeLevel) {
    MyAdsFunctions::CallLiveGuarded("LevelFailAnalytics",
                                    [&](MyAdsFunctions& f) { f.LevelFailAnalytics(mode, level, freeLevel); });
}

}  // namespace levels::ads
