/*
 * Connects game events to the analytics SDK. Start launches the SDK start-up as a coroutine and,
 * without waiting for it, builds the remote values for the two device documents. The coroutine
 * applies the stored consent, waits for the dependency check and opens sendAnalytics if it
 * succeeds. Ad and custom events pass through Gated, which reads that flag, while level and mode
 * events go through SendLevelEvent, which does not. The static name builders return an empty
 * string for arguments that have no event, and the senders using them drop empty names.
 */
#include "game/analytics/VaskAnalysisManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/services/Prefs.h"
#include "game/device/DeviceSettingsJson.h"
#include "game/device/DeviceSettingsManager.h"
#include "game/shell/PrefKeys.h"

namespace {

// One slot per engine rather than one per process, so engines running side by side do not see each
// other's manager.
eng::Ref<VaskAnalysisManager>& InstanceSlot() {
    static eng::PerEngine<eng::Ref<VaskAnalysisManager>> slot;
    return slot.get();
}

// Indexed by freelevel, so the order decides the event name. LevelEventName checks the index
// against a literal 3, which has to change along with this list.
constexpr const char* kFreeMaps[] = {"offroad", "forest", "desert"};

}  // namespace

VaskAnalysisManager* VaskAnalysisManager::Instance() {
    return InstanceSlot().get();
}

VaskAnalysisManager* VaskAnalysisManager::instance() {
    VaskAnalysisManager* live = Instance();
    if (!live)
        eng::Log::error(
            "VaskAnalysisManager instance is null. Make sure the instance is initialized before accessing "
            "it.");
    return live;
}

// The first live instance wins. A later one destroys its whole game object, including the
// components beside it, and returns before touching the slot. Awake on the instance already in the
// slot passes the check and simply stores itself again.
void VaskAnalysisManager::Awake() {
    VaskAnalysisManager* live = Instance();
    if (live && live != this) {
        eng::Destroy(gameObject());
        return;
    }
    InstanceSlot() = this;
    eng::AnalyticsSdk::Get();  // the SDK systems exist before any completion can arrive
}

void VaskAnalysisManager::Start() {
    StartCoroutine(InitializeSdk());
    SetupPluginRemoteData();
}

// Keeps "never answered" apart from "refused": a missing key gives nullopt, a stored 1 gives true
// and another number gives false. InitializeSdk treats nullopt as denied.
std::optional<bool> VaskAnalysisManager::StoredConsent() {
    if (!eng::Prefs::hasKey(keys::kAnalyticsConsent)) return std::nullopt;
    return eng::Prefs::getInt(keys::kAnalyticsConsent) == 1;
}

void VaskAnalysisManager::SetSdkConsent(bool granted) {
    const auto status = granted ? eng::AnalyticsConsentStatus::Granted : eng::AnalyticsConsentStatus::Denied;
    eng::AnalyticsSdk::Get().SetConsent({{eng::AnalyticsConsentType::AdUserData, status},
                                         {eng::AnalyticsConsentType::AnalyticsStorage, status},
                                         {eng::AnalyticsConsentType::AdPersonalization, status},
                                         {eng::AnalyticsConsentType::AdStorage, status}});
}

// The answer is written and saved before the SDK is called, so an exception from SetSdkConsent
// cannot lose it; the next start-up reads it back through StoredConsent.
void VaskAnalysisManager::ApplyConsent(bool granted) {
    eng::Prefs::setInt(keys::kAnalyticsConsent, granted ? 1 : 0);
    eng::Prefs::save();
    try {
        SetSdkConsent(granted);
    } catch (const std::exception& ex) {
        eng::Log::error(std::string("analytics consent could not be set: ") + ex.what());
    }
    eng::Log::info(std::string("Analytics consent: ") + (granted ? "granted" : "denied"));
}

eng::Routine VaskAnalysisManager::InitializeSdk() {
    // Shared with the completion callback, which can then still write its answer safely if this
    // coroutine's frame is already gone.
    auto answer = std::make_shared<std::optional<eng::DependencyStatus>>();
    bool waiting = false;
    try {
        // Consent is what the player answered in the consent flow; nothing is granted before that.
        SetSdkConsent(StoredConsent().value_or(false));
        eng::Log::info("Checking Dependencies");
        eng::AnalyticsSdk::Get().CheckAndFixDependenciesAsync(
            [answer](eng::DependencyStatus s) { *answer = s; });
        // Reached only if neither the consent call nor the check threw. If it stays false, the
        // polling loop is skipped, since no answer would ever come.
        waiting = true;
    } catch (const std::exception&) {
        // Swallowed: the start-up ends as a failed one below.
    }
    // Polled a frame at a time (a waiting condition handed to the scheduler does not survive this
    // compiler's coroutines).
    while (waiting && !answer->has_value()) co_await eng::NextFrame{};
    bool ok = false;
    try {
        // Testing waiting first protects the double dereference: when it is true, the loop above
        // ended only because the answer holds a value.
        if (waiting && **answer == eng::DependencyStatus::Available) {
            // Comes before the gate opens, so if it throws, sendAnalytics keeps its value and the
            // run is logged as failed.
            eng::AnalyticsSdk::Get().DefaultInstance();
            sendAnalytics = true;
            ok = true;
            eng::Log::info("=================> Firebase Initialized Successfully =================>");
        }
    } catch (const std::exception&) {
    }
    if (!ok) eng::Log::info("=================> Firebase Initialization Failed =================>");
    // Raised after a failed start-up as well as a successful one. A subscriber that needs to know
    // which it was has to read sendAnalytics, which is already set by now.
    if (OnFirebaseInitialized.SubscriberCount() > 0) OnFirebaseInitialized.Raise();
}

void VaskAnalysisManager::SetupPluginRemoteData() {
    // Set ahead of the early returns, so it says that this method ran, not that the values exist.
    // Without a DeviceSettingsManager or its settings, remote_adsSettings and remote_LowEndDevices
    // are not filled in here.
    remoteDataSetUp_ = true;
    DeviceSettingsManager* device = GetComponent<DeviceSettingsManager>();
    if (!device || !device->_adsSettings) return;
    AdsSettings& working = *device->_adsSettings;
    // The handlers below capture this reference instead of a raw this pointer and test it when
    // called, because an entry is shared and can outlive the component.
    eng::Ref<VaskAnalysisManager> self(this);

    auto makeValue = [](const char* name, std::string text) {
        auto data = std::make_shared<FirebaseRemoteData>();
        data->type = DataType::JSON;
        data->name = name;
        data->DefaultValue_Json = std::move(text);
        data->onFetched.Clear();
        return data;
    };
    // Turns an exception from the JSON writer into empty text, the one failure sign checked below.
    // The writer runs at once, inside this call, so capturing locals by reference is fine.
    auto textOf = [](auto&& write) -> std::string {
        try {
            return write();
        } catch (const std::exception&) {
            return {};
        }
    };

    remote_adsSettings =
        makeValue(kDeviceSettingsKey, textOf([&] { return WriteEditorJson(working.deviceSettings); }));
    remote_adsSettings->onFetched.Subscribe([self](FirebaseRemoteData& d) {
        if (auto* m = self.get()) m->OnFetchAdsSettings(d);
    });
    // A document that could not be written is left out of remote_Data, though its field still
    // points to the entry. Failure here does not stop the low-end document from being tried.
    if (remote_adsSettings->DefaultValue_Json.empty()) {
        eng::Log::error("Json Devices Formatting Failed");
    } else {
        // The list and the field share one entry, so text written through either is seen through
        // both.
        remote_Data.push_back(remote_adsSettings);
        eng::Log::info(eng::Format("Defaul Device Json Settings {0}", remote_adsSettings->DefaultValue_Json));
    }

    remote_LowEndDevices =
        makeValue(kLowEndDevicesKey, textOf([&] { return WriteEditorJson(working.lowEndDevices); }));
    remote_LowEndDevices->onFetched.Subscribe([self](FirebaseRemoteData& d) {
        if (auto* m = self.get()) m->OnFetchLowEndDevicesSettings(d);
    });
    if (remote_LowEndDevices->DefaultValue_Json.empty()) {
        eng::Log::error("Json Low End Formatting Failed");
        return;
    }
    remote_Data.push_back(remote_LowEndDevices);
    eng::Log::info(eng::Format("Defaul Low End Json Settings {0}", remote_LowEndDevices->DefaultValue_Json));
}

// By now DefaultValue_Json holds the text to use, no longer necessarily the built-in default. The
// device component is looked up on each call, and if it is absent the text is only logged.
void VaskAnalysisManager::OnFetchAdsSettings(FirebaseRemoteData& data) {
    eng::Log::info(AdConstants::Colorize(
        "Android Ads Settings Fetched Sucessfully Data: " + data.DefaultValue_Json, "green", true));
    // Taken up by the next ApplyDeviceSettings; nothing is re-applied here.
    if (auto* device = GetComponent<DeviceSettingsManager>())
        device->deviceSettingsJson = data.DefaultValue_Json;
}

void VaskAnalysisManager::OnFetchLowEndDevicesSettings(FirebaseRemoteData& data) {
    eng::Log::info(AdConstants::Colorize(
        "Low End Devices Ads Settings Fetched Sucessfully Data: " + data.DefaultValue_Json, "green", true));
}

// Starts no fetch itself; it only notifies the subscribers of OnRemoteConfigInitialized.
void VaskAnalysisManager::FetchFireBase() {
    if (OnRemoteConfigInitialized.SubscriberCount() > 0) OnRemoteConfigInitialized.Raise();
}

// ---- event names

std::string VaskAnalysisManager::ModeEventName(int mode) {
    if (mode == 1) return "career_mode_selected";
    if (mode == 0) return "free_mode_selected";
    return {};
}

// Mode 1 uses lvl and ignores freelevel; mode 0 does the opposite. "levelstart" with mode 1 and
// lvl 4 gives "levelstart_career_mode_level_4", and with mode 0 and freelevel 2 gives
// "levelstart_free_mode_desert". Another mode, or a freelevel outside 0 to 2, gives an empty name.
std::string VaskAnalysisManager::LevelEventName(std::string_view action, int mode, int lvl, int freelevel) {
    if (mode == 1) return std::string(action) + "_career_mode_level_" + std::to_string(lvl);
    if (mode == 0 && freelevel >= 0 && freelevel < 3)
        return std::string(action) + "_free_mode_" + kFreeMaps[freelevel];
    return {};
}

std::string VaskAnalysisManager::AdEventName(AdKinds::AdType adType) {
    switch (adType) {
        case AdKinds::AdType::STATIC:
            return "ad_static";
        case AdKinds::AdType::INTERSTITIAL:
            return "ad_interstitial";
        case AdKinds::AdType::REWARDED:
            return "ad_rewarded";
        case AdKinds::AdType::REWARDED_INTERSTITIAL:
            return "ad_rewarded_interstitial";
        case AdKinds::AdType::NO_AD:
            return "ad_no_reward";
        case AdKinds::AdType::OPEN_AD:
            return "ad_app_open";
        case AdKinds::AdType::OPEN_AD_MAX:
            return "ad_app_open_max";
        case AdKinds::AdType::INTERSTITIAL_LIMITED:
            return "ad_limited_interstitial";
    }
    // Reached only by a value outside the listed cases; the empty result means that nothing is
    // sent.
    return {};
}

std::string VaskAnalysisManager::AdEventName(AdKinds::BannerAdTypes adType) {
    switch (adType) {
        case AdKinds::BannerAdTypes::BANNER:
            return "ad_banner";
        case AdKinds::BannerAdTypes::ADAPTIVE:
            return "ad_adaptive_banner";
        case AdKinds::BannerAdTypes::NATIVE:
            return "ad_native";
        // These two kinds have no event, so AdAnalysis drops them without a log line.
        case AdKinds::BannerAdTypes::IDLE_NATIVE:
        case AdKinds::BannerAdTypes::C_BANNER:
            return {};
    }
    return {};
}

// ---- ad and custom events: gated, and an SDK failure goes no further than the log

void VaskAnalysisManager::AdAnalysis(AdKinds::AdType adType) {
    AdAnalysis(AdEventName(adType));
}

void VaskAnalysisManager::AdAnalysis(AdKinds::BannerAdTypes adType) {
    AdAnalysis(AdEventName(adType));
}

// Both public overloads end here, and the empty-name check keeps kinds without an event away from
// the SDK.
void VaskAnalysisManager::AdAnalysis(const std::string& adType) {
    if (adType.empty()) return;
    Gated([&] { eng::AnalyticsSdk::Get().LogEvent(adType); });
}

// While the gate is closed the event is dropped, not queued, so nothing from before a successful
// start-up is sent later. Only exceptions derived from std::exception are caught. The body lives
// in this file, so other files cannot instantiate it.
template <class F>
void VaskAnalysisManager::Gated(F&& send) {
    if (!sendAnalytics) return;
    try {
        send();
    } catch (const std::exception& ex) {
        eng::Log::error(ex.what());
    }
}

void VaskAnalysisManager::SendCustomEvent(const std::string& eventName) {
    Gated([&] { eng::AnalyticsSdk::Get().LogEvent(eventName); });
}

void VaskAnalysisManager::SendCustomEvent(const std::string& eventName, const std::string& parameterName,
                                          float parameterValue) {
    Gated([&] { eng::AnalyticsSdk::Get().LogEvent(eventName, parameterName, double(parameterValue)); });
}

void VaskAnalysisManager::SendCustomEvent(const std::string& eventName, const std::string& parameterName,
                                          int parameterValue) {
    Gated([&] { eng::AnalyticsSdk::Get().LogEvent(eventName, parameterName, std::int64_t(parameterValue)); });
}

// The arguments change places on the way to the SDK: SendCustomEvent("shop", "car", "item") logs
// event "shop" with parameter "item" set to "car".
void VaskAnalysisManager::SendCustomEvent(const std::string& eventName, const std::string& parameterValue,
                                          const std::string& parameterHeading) {
    Gated([&] {
        eng::AnalyticsSdk::Get().LogEvent(eventName, parameterHeading, std::string_view(parameterValue));
    });
}

void VaskAnalysisManager::SendCustomEvent(const std::string& eventName,
                                          const std::vector<eng::AnalyticsParameter>& parameters) {
    Gated([&] { eng::AnalyticsSdk::Get().LogEvent(eventName, parameters); });
}

// ---- mode and level events: not gated; the game-facing calls catch what the SDK throws

void VaskAnalysisManager::SendLevelEvent(const std::string& name) {
    // An empty name comes from a mode or map without an event. The name is logged only after
    // LogEvent has returned, so its log line means the call did not throw.
    if (name.empty()) return;
    eng::AnalyticsSdk::Get().LogEvent(name);
    eng::Log::info(name);
}

void VaskAnalysisManager::ModeSelectionAnalytics(int mode) {
    SendLevelEvent(ModeEventName(mode));
}

void VaskAnalysisManager::LevelStart(int mode, int lvl, int freelevel) {
    SendLevelEvent(LevelEventName("levelstart", mode, lvl, freelevel));
}

// Takes no mode and writes the career name directly, in the same pattern LevelEventName gives for
// mode 1: lvl 7 becomes "levelwin_career_mode_level_7".
void VaskAnalysisManager::LevelWinAnalytics(int lvl) {
    SendLevelEvent("levelwin_career_mode_level_" + std::to_string(lvl));
}

void VaskAnalysisManager::LevelFailAnalytics(int mode, int lvl, int freelevel) {
    SendLevelEvent(LevelEventName("levelfail", mode, lvl, freelevel));
}

void VaskAnalysisManager::Onpausepressed(int mode, int lvl, int freelevel) {
    SendLevelEvent(LevelEventName("pausepressed", mode, lvl, freelevel));
}

void VaskAnalysisManager::backToHome(int mode, int lvl, int freelevel) {
    SendLevelEvent(LevelEventName("back_home", mode, lvl, freelevel));
}

// Ad values are not accumulated anywhere yet; the stored form is kept for when they are.
void VaskAnalysisManager::setAdValue(const std::string& str, const std::string& val) {
    eng::Prefs::setString(std::string(keys::kTroasPrefix) + str, val);
}

// Must build its key with the same prefix as setAdValue. A key that was never stored yields
// kTroasDefault.
std::string VaskAnalysisManager::getAdValue(const std::string& str) {
    return eng::Prefs::getString(std::string(keys::kTroasPrefix) + str, keys::kTroasDefault);
}
