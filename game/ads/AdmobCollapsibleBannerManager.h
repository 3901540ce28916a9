#pragma once
// A collapsible-banner manager kept for scene bindings; it shows nothing in this game.
#include "game/ads/AdConstants.h"
#include "game/shell/GenericSingletonClass.h"

class AdmobCollapsibleBannerManager : public GenericSingletonClass<AdmobCollapsibleBannerManager> {
public:
    void ShowBannerAd() { (void)AdConstants::shouldDisplayAds(); }
    void RequestBannerAd() {}
    void HideAdmobBannerAd() {}
    void DestroyAdmobBannerAd() {}
    bool IsAdmobBannerAvailable() const { return false; }
};
