#pragma once
// Decides once, when the ads facade starts, whether the phone is low-end, ads-limited, both or
// neither, and copies the matching block of ad switches into AdConstants. It sits on the ads
// object beside the facade and the analytics manager; the facade's start-up calls
// ApplyDeviceSettings (see DeviceProfilingSetup.h for the pieces the ads object carries).
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/device/AdsSettings.h"
#include "game/device/DeviceSettings.h"

class DeviceSettingsManager : public eng::Component {
public:
    eng::Ref<AdsSettings> _adsSettingsTemplate;  // the editor values
    eng::Ref<AdsSettings> _adsSettings;          // the working copy, a child of this object
    std::string deviceSettingsJson;              // the document to apply; empty: the template's
    AndroidDevice currentAndroidDevice;          // the Android entry evaluated last
    IOSDevice currentIosDevice;                  // nothing sets it
    LowEndDevices lowendDevices;                 // the model list parsed last

    // Read-only mirrors, filled by the readout.
    bool showProperity = false;
    bool lowEndDeviceSettings = false;
    bool LimitAdsDeviceSettings = false;
    bool LowMemoryAdsSettings = false;
    bool ShowBanner = false;
    bool ShowNativeBanner = false;
    bool ShowStatic = false;
    bool ShowInterstitial = false;
    bool ShowRewarded = false;
    bool ShowRewardedInterstitial = false;
    bool showAppOpenAd = false;

    // A fresh working copy from the template, the document loaded into it, then CheckDevice.
    void ApplyDeviceSettings();
    // Classifies the phone, sets the ad switches and writes the readout.
    void CheckDevice();
    // Loads a document into the working copy (keeping its all-devices block), without classifying.
    void GetJsonText(const std::string& deviceSettingsJson);
    // Marks the phone low-end when its model is on the list in `json`.
    void ApplyDeviceModelSettings(const std::string& json);
    void SetAdsControl(const DeviceLowMemorySettings& lowmemorySettings);
    void ApplyLowMemorySettings();

private:
    void ApplyAllAdsSettings();
    void ShowReadOnlyProperties();
    std::string GetAndroidOSName(const AndroidDevice& device) const;
    std::string GetIOSOSName(const IOSDevice& device) const;
    std::string SaveJson(const DeviceSettings& settings);

    // Reads `text` into the working copy; the all-devices block only when `withAllDevices`.
    bool LoadDocument(std::string_view text, bool withAllDevices);
    // The three threshold tests of one entry; whether any triggered.
    bool EvaluateEntry(const AndroidDevice& entry, const std::string& name);
    bool Classify(const std::optional<DeviceLowMemorySettings>& settings, const std::string& name,
                  const char* member);
    void ApplyBlock(const std::optional<AdsControl>& block, const char* member);
};
