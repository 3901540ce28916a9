#pragma once
// The start-up scene's consent flow: start the ad SDK with the test devices, ask the consent SDK
// for the status, show the form the first time, pass the user's answer to analytics, then load
// the next scene. Every path ends in exactly one scene change.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/sdk/ads/Consent.h"

namespace GpAppTrackingg {

class GoogleAppTracking : public eng::Component {
public:
    // s of real time the start-up waits for the ad SDK; a network that never answers must not
    // keep the player on the start-up screen. The game then goes on without ads.
    static constexpr float kSdkStartTimeout = 10;

    bool shouldShowAppTracking = true;
    eng::ads::DebugGeography debugGeography = eng::ads::DebugGeography::Disabled;
    bool tagForUnderAgeOfConsent = false;

    void Awake() override;

    void showGoogleConsent();
    void UpdateConsentInformation();
    void LoadConsentForm();
    void ShowConsentForm();
    void ResetConsentInformation();

    bool initialized() const { return isInitialized; }
    int sceneChanges() const { return sceneChanges_; }

    // Passes the consent SDK's stored answer to analytics: granted where the user consented or
    // consent is not required, denied where the user declined. Returns whether there was one.
    static bool ApplyConsentToAnalytics();

private:
    void initializeAdmob();
    void switchToPluginScene();
    eng::Routine GiveUpOnSdk();

    bool isInitialized = false;
    bool gaveUp_ = false;  // the SDK took longer than kSdkStartTimeout; its answer comes too late
    eng::RoutineId giveUp_{};
    std::shared_ptr<eng::ads::ConsentForm> _consentForm;
    std::vector<std::string> TEST_DEVICE_IDS;
    int sceneChanges_ = 0;
};

}  // namespace GpAppTrackingg
