#pragma once
// The ads layer's build settings: ad units, screen anchors, test devices and the game's package,
// read once per run from content/data/ads/ad_units.json.
#include <array>
#include <string>
#include <vector>

#include "engine/sdk/ads/AdTypes.h"
#include "engine/sdk/ads/Consent.h"

struct AdUnitSettings {
    static constexpr const char* kFile = "ads/ad_units.json";  // under the content folder

    std::string banner;
    std::string nativeBanner;
    std::array<std::string, 3> staticTiers;
    std::string interstitial;
    std::array<std::string, 3> rewardedInterstitialTiers;
    std::array<std::string, 3> rewardedTiers;
    eng::ads::AdPosition bannerPosition = eng::ads::AdPosition::Top;
    eng::ads::AdPosition mrecBannerPosition = eng::ads::AdPosition::BottomLeft;
    bool isAdaptiveBanner = true;
    bool showBannerOnInilization = false;
    std::vector<std::string> testDeviceIds;  // "SIMULATOR" and the developer's device
    eng::ads::DebugGeography debugGeography = eng::ads::DebugGeography::Disabled;
    bool tagForUnderAgeOfConsent = false;
    std::string gamePackageName;
    std::string productName = "Towline";  // the rating dialog's title names it

    // The current run's settings; a missing or broken file leaves every unit empty (logged), so
    // no ad is requested.
    static const AdUnitSettings& Get();
};
