#pragma once
// The one component through which the game talks to the analytics SDK: consent and the
// dependency check at start, the gate `sendAnalytics`, the remote-configuration values of the
// device documents, and the names of every level, mode and ad event. It sits on the ads object
// beside DeviceSettingsManager and the ads facade.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "game/ads/AdConstants.h"

class VaskAnalysisManager : public eng::Component {
public:
    // One remote-configuration value.
    struct FirebaseRemoteData;
    using RemoteEvent = eng::Event<FirebaseRemoteData&>;
    enum class DataType : std::int32_t { NUMBER = 0, STRING = 1, BOOLEAN = 2, JSON = 3 };
    struct FirebaseRemoteData {
        std::string name;
        DataType type = DataType::NUMBER;
        int DefaultValue_Number = 0;
        std::string DefaultValue_String;
        bool DefaultValue_Boolean = false;
        std::string DefaultValue_Json;  // after a fetch: the fetched text
        RemoteEvent onFetched;
    };

    static constexpr const char* kDeviceSettingsKey = "Device_Settings";
    static constexpr const char* kLowEndDevicesKey = "LowEndDevices";

    std::vector<std::shared_ptr<FirebaseRemoteData>> remote_Data;
    std::shared_ptr<FirebaseRemoteData> remote_adsSettings;
    std::shared_ptr<FirebaseRemoteData> remote_LowEndDevices;
    eng::Event<> OnFirebaseInitialized;
    eng::Event<> OnRemoteConfigInitialized;
    bool sendAnalytics = false;

    // The live instance, or null (no log).
    static VaskAnalysisManager* Instance();
    // The same, logging an error when there is none.
    static VaskAnalysisManager* instance();

    void Awake() override;
    void Start() override;

    // The consent flow's answer for analytics, kept across runs; none until the flow answered.
    static std::optional<bool> StoredConsent();
    // Keeps the consent flow's answer and hands it to the SDK, the four categories alike. The
    // start-up of every later run uses the kept answer, without the form.
    static void ApplyConsent(bool granted);

    void AdAnalysis(AdKinds::AdType adType);
    void AdAnalysis(AdKinds::BannerAdTypes adType);

    void SendCustomEvent(const std::string& eventName);
    void SendCustomEvent(const std::string& eventName, const std::string& parameterName,
                         float parameterValue);
    void SendCustomEvent(const std::string& eventName, const std::string& parameterName, int parameterValue);
    // Value before name, as the game has always called it.
    void SendCustomEvent(const std::string& eventName, const std::string& parameterValue,
                         const std::string& parameterHeading);
    void SendCustomEvent(const std::string& eventName,
                         const std::vector<eng::AnalyticsParameter>& parameters);

    void ModeSelectionAnalytics(int mode);
    void LevelStart(int mode, int lvl, int freelevel);
    void LevelWinAnalytics(int lvl);
    void LevelFailAnalytics(int mode, int lvl, int freelevel);
    void Onpausepressed(int mode, int lvl, int freelevel);
    void backToHome(int mode, int lvl, int freelevel);

    void FetchFireBase();
    void OnFetchAdsSettings(FirebaseRemoteData& data);
    void OnFetchLowEndDevicesSettings(FirebaseRemoteData& data);

    // Registers the device documents as remote values (runs on the first frame).
    void SetupPluginRemoteData();
    // Whether SetupPluginRemoteData has run, so a fetcher knows the values are in place.
    bool remoteDataSetUp() const { return remoteDataSetUp_; }

    // The event names; empty when the arguments name no event.
    static std::string ModeEventName(int mode);
    static std::string LevelEventName(std::string_view action, int mode, int lvl, int freelevel);
    static std::string AdEventName(AdKinds::AdType adType);
    static std::string AdEventName(AdKinds::BannerAdTypes adType);

private:
    static void SetSdkConsent(bool granted);  // may throw, as the SDK does
    eng::Routine InitializeSdk();
    void AdAnalysis(const std::string& adType);
    void SendLevelEvent(const std::string& name);
    template <class F>
    void Gated(F&& send);
    void setAdValue(const std::string& str, const std::string& val);
    std::string getAdValue(const std::string& str);

    bool remoteDataSetUp_ = false;
};
