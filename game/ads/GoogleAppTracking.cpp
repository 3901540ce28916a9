/*
 * Runs the start-up consent flow as a chain of SDK callbacks and then leaves the scene. Awake
 * starts the SDK, whose answer leads to the consent status update, the form's loading and its
 * display; each step starts the next from its callback. A failure at any step skips the rest and
 * goes to switchToPluginScene, so the player is not held up. A timer runs beside the SDK start-up,
 * and whichever finishes first decides how the flow goes on.
 */
#include "game/ads/GoogleAppTracking.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/sdk/ads/AdNetwork.h"
#include "game/ads/AdUnitSettings.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/GoogleAppTrackingConstants.h"
#include "game/analytics/VaskAnalysisManager.h"

using eng::Log;
using namespace eng::ads;

namespace GpAppTrackingg {

void GoogleAppTracking::Awake() {
    // The settings are copied before initializeAdmob, which passes the test devices to the SDK;
    // the consent request uses all three values later.
    const AdUnitSettings& s = AdUnitSettings::Get();
    TEST_DEVICE_IDS = s.testDeviceIds;
    debugGeography = s.debugGeography;
    tagForUnderAgeOfConsent = s.tagForUnderAgeOfConsent;
    initializeAdmob();
}

void GoogleAppTracking::initializeAdmob() {
    if (isInitialized) {
        switchToPluginScene();
        return;
    }
    AdNetwork::SetPauseAppDuringFullScreenAds(true);
    AdNetwork::SetDeliverEventsOnMainThread(true);
    AdNetwork::SetRequestConfiguration(RequestConfiguration{TEST_DEVICE_IDS});
    Log::info("Initializing the ad SDK.");
    // Started before Initialize, so the callback has a valid routine to stop even if the answer
    // comes at once.
    giveUp_ = StartCoroutine(GiveUpOnSdk());
    AdNetwork::Initialize(Guarded(*this, [this](const InitializationStatus* status) {
        // The timeout has already changed the scene; going on would show a form late and change
        // the scene a second time.
        if (gaveUp_) return;
        // Stopped on failure as well as success, since both continue the flow from here and the
        // timer would otherwise add a second scene change.
        StopCoroutine(giveUp_);
        if (!status) {
            Log::error("Ad SDK initialization failed.");
            switchToPluginScene();
            return;
        }
        for (const auto& [name, adapter] : status->adapters)
            Log::info(eng::Format("Adapter {0} is {1}", name, AdapterStateName(adapter.state)));
        Log::info("Ad SDK initialization complete.");
        isInitialized = true;
        showGoogleConsent();
    }));
}

// Decides between the form and the next scene. The form is skipped when tracking is switched off
// or the stored flag says it was already completed; otherwise the consent status is updated first.
void GoogleAppTracking::showGoogleConsent() {
    if (!shouldShowAppTracking || GoogleAppTrackingConstants::hasShownGpAppTrackiing()) {
        // The answer given on an earlier start is kept and analytics starts with it; only an
        // answer the consent SDK holds but analytics never kept is passed on here.
        if (shouldShowAppTracking && !VaskAnalysisManager::StoredConsent()) ApplyConsentToAnalytics();
        switchToPluginScene();
        return;
    }
    AdNetwork::SetPauseAppDuringFullScreenAds(true);
    AdNetwork::SetDeliverEventsOnMainThread(true);
    UpdateConsentInformation();
}

// The form is loaded after a successful update whatever the status is; the status is logged here
// but does not choose the path.
void GoogleAppTracking::UpdateConsentInformation() {
    Log::info("Updating consent information.");
    ConsentRequestParameters params;
    params.tagForUnderAgeOfConsent = tagForUnderAgeOfConsent;
    params.debugSettings.debugGeography = debugGeography;
    params.debugSettings.testDeviceHashedIds = TEST_DEVICE_IDS;
    ConsentInformation::Update(
        params, Guarded(*this, [this](const FormError* error) {
            if (error) {
                Log::error("Failed to update consent information with error: " + error->message);
                switchToPluginScene();
                return;
            }
            Log::info(eng::Format("Consent information updated to {0}. You may load the consent form.",
                                  ConsentStatusName(ConsentInformation::consentStatus())));
            LoadConsentForm();
        }));
}

void GoogleAppTracking::LoadConsentForm() {
    Log::info("Loading consent form.");
    ConsentForm::Load(Guarded(*this, [this](std::shared_ptr<ConsentForm> form, const FormError* error) {
        if (form) {
            // Kept in a member so the form outlives this callback while it is on screen.
            _consentForm = form;
            Log::info("Consent form is loaded and is ready to show.");
            ShowConsentForm();
            return;
        }
        Log::error("Failed to load consent form with error: " +
                   (error ? error->message : std::string("unknown error")));
        switchToPluginScene();
    }));
}

void GoogleAppTracking::ShowConsentForm() {
    if (!_consentForm) {
        switchToPluginScene();
        return;
    }
    // The callback runs when the form is dismissed or fails. On an error neither the answer nor
    // the shown flag is stored, so the form is asked for again at the next start. Both cases then
    // move to the next scene.
    _consentForm->Show(Guarded(*this, [this](const FormError* error) {
        if (error) {
            Log::error("Failed to show consent form with error: " + error->message);
        } else {
            // The user's answer, not a blanket grant.
            ApplyConsentToAnalytics();
            GoogleAppTrackingConstants::setAppTracking(1);
        }
        switchToPluginScene();
    }));
}

void GoogleAppTracking::ResetConsentInformation() {
    ConsentInformation::Reset();
    Log::info("Consent information has been reset.");
}

// NotRequired is tested first, so it grants consent even without a stored answer. Otherwise a
// stored yes or no is passed on as it is. With neither, the method returns false and leaves
// analytics untouched, so an unknown answer is not taken for a refusal.
bool GoogleAppTracking::ApplyConsentToAnalytics() {
    const ConsentStatus status = ConsentInformation::consentStatus();
    const std::optional<bool> consented = ConsentInformation::userConsented();
    bool granted;
    if (status == ConsentStatus::NotRequired)
        granted = true;
    else if (consented)
        granted = *consented;
    else
        return false;
    VaskAnalysisManager::ApplyConsent(granted);
    return true;
}

eng::Routine GoogleAppTracking::GiveUpOnSdk() {
    // Real time, so a time scale of 0 cannot stretch the wait.
    co_await eng::WaitForSecondsRealtime{kSdkStartTimeout};
    if (isInitialized) co_return;
    // Set before the scene change so that an SDK answer arriving later is dropped by the
    // callback's first check.
    gaveUp_ = true;
    Log::error(
        eng::Format("Ad SDK initialization timed out after {0} s; going on without ads.", kSdkStartTimeout));
    switchToPluginScene();
}

void GoogleAppTracking::switchToPluginScene() {
    ++sceneChanges_;
    // Every way out of the consent flow comes here, so ads may show from now on.
    AppOpenAdManager::Instance().ConsentFlowEnded();
    // Relies on build order: from the start-up scene at position 0 this loads position 1.
    eng::SceneManager::LoadScene(eng::SceneManager::GetActiveScene().buildIndex() + 1);
}

}  // namespace GpAppTrackingg
