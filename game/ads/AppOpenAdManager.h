#pragma once
// Loads the app-open ad over three tiers, keeps it for at most four hours, and shows it when the
// level-win rule and the ads-off flag allow, and never before the consent flow has ended. A plain
// object with one instance per run.
#include <chrono>
#include <functional>
#include <memory>

#include "engine/sdk/ads/AdNetwork.h"

class AppOpenAdManager {
public:
    using Clock = std::chrono::system_clock;
    static constexpr std::chrono::hours kAdLifetime{4};

    bool showFirstOpen = false;      // copied from the launcher; not consulted
    static bool& ConfigOpenApp();    // the first ad loaded after start may show at once (true)
    static bool& ConfigResumeApp();  // an ad may show when the app returns (true)
    static bool& hasDisplayedFirstAd();

    static AppOpenAdManager& Instance();

    void LoadAd() { LoadAOA(); }
    void LoadAOA();
    void ShowAdIfAvailable();
    // The consent flow has ended: an ad held back while it ran may show now.
    void ConsentFlowEnded();

    // Tests move the UTC clock; empty means the system clock.
    static std::function<Clock::time_point()>& clockOverride();
    int tier() const { return tierIndex; }
    bool holdsAd() const { return ad != nullptr; }
    bool showing() const { return isShowingAd; }

private:
    static Clock::time_point Now();
    bool IsAdAvailable() const;
    void AttachHandlers(eng::ads::AppOpenAd& shown);

    std::shared_ptr<eng::ads::AppOpenAd> ad;
    Clock::time_point loadTime{};
    bool isShowingAd = false;
    bool handlersAttached = false;  // to the held ad, once
    bool showAfterConsent = false;  // a show was asked for while the consent dialog was up
    int tierIndex = 1;
};
