/*
 * Starts the ad SDK from a coroutine and reports success through a shared event. Start launches
 * the routine, which waits, sets the SDK's options and then initializes it. The callback sets the
 * shared flag before raising the event, so subscribers already see the SDK as initialized.
 */
#include "game/ads/AdmobInitlizationManager.h"

#include "engine/sdk/ads/AdNetwork.h"
#include "game/ads/AdConstants.h"

namespace {
eng::PerEngine<eng::Event<>> g_initialized;
}

eng::Event<>& AdmobInitlizationManager::admobSdkInitializationAddition() {
    return g_initialized.get();
}

void AdmobInitlizationManager::Start() {
    StartCoroutine(StartSdk());
}

eng::Routine AdmobInitlizationManager::StartSdk() {
    // A time scale of 0 stops game time, so a game-time wait would not end during a pause.
    if (eng::Time::timeScale() != 0)
        co_await eng::WaitForSeconds{kGameDelay};
    else
        co_await eng::WaitForSecondsRealtime{kRealtimeDelay};
    try {
        eng::ads::AdNetwork::SetPauseAppDuringFullScreenAds(true);
        eng::ads::AdNetwork::SetDeliverEventsOnMainThread(true);
        eng::ads::AdNetwork::Initialize(eng::ads::Guarded(*this, [](const eng::ads::InitializationStatus*) {
            AdConstants::isAdmobSDKInitilized() = true;
            auto& event = admobSdkInitializationAddition();
            if (event.SubscriberCount() > 0) event.Raise();
        }));
    } catch (...) {
        // A failing start-up is ignored; the event is not raised.
    }
}
