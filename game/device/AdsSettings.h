#pragma once
// The template of the device-settings document: the editor values from which the device-settings
// manager makes its working copy. The shipped values live in content/data/device_settings.json.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/device/DeviceSettings.h"

// The JSON form of `settings`, written to the log as the device layer's SaveJson operations do;
// `withAllDevices` false leaves the all-devices block out.
std::string SaveDeviceSettingsJson(const DeviceSettings& settings, bool withAllDevices);

class AdsSettings : public eng::Component {
public:
    // The shipped editor values.
    static constexpr std::string_view kContentFile = "device_settings.json";

    DeviceSettings deviceSettings;  // after a JSON load, the live converted document
    LowEndDevicesRoot lowEndDevices;

    // The JSON form of `settings`, logged; nothing in the game calls it.
    std::string SaveJson(const DeviceSettings& settings);

    // Fills the two documents from a content file of the form
    // {"deviceSettings": {editor record}, "lowEndDevices": {"Devices": [...]}}; on failure logs an
    // error and keeps the values it had. Returns whether it loaded.
    bool LoadEditorValues(std::string_view contentFile = kContentFile);
};
