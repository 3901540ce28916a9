#pragma once
// The ads debug panel: one operation per facade call, and the latest log line mirrored into a
// text. InstallTestingAdsPanel builds it with one button per operation, named after it.
#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

class TestingAds : public eng::Component {
public:
    eng::Ref<eng::Text> debugText;

    void OnEnable() override;
    void OnDisable() override;

    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void ShowAdaptiveBanner();
    void HideAdaptiveBanner();
    void DestroyAdaptiveBanner();
    void ShowNativeBanner();
    void HideNativeBanner();
    void DestroyNativeBanner();
    void ShowIdleNativeBanner() {}
    void HideIdleNativeBanner() {}
    void RequestStaticAd();
    void ShowStaticAd();
    void RequestInterstitilAd();
    void ShowInterstitilAd();
    void RequestRewardedAd();
    void ShowRewardedAd();
    void RequestRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    void ShowRateUs();
    void CheckAndShowRewardedAd();
    void ShowLogsOnText(const eng::LogMessage& message);

private:
    glm::vec2 textSize{0, 0};
    eng::Event<const eng::LogMessage&>::Token logToken_ = 0;
};

// Builds the panel object "TestingAds" (kept across scene loads) with its buttons and "debugText".
TestingAds& InstallTestingAdsPanel(eng::Scene& scene);
