/*
 * Writes device settings as logged JSON text and fills the template's two documents from a content
 * file. Both go through the converters of DeviceSettingsJson: saving produces the form with named
 * enumerations, while loading expects editor records.
 */
#include "game/device/AdsSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/device/DeviceSettingsJson.h"

std::string SaveDeviceSettingsJson(const DeviceSettings& settings, bool withAllDevices) {
    std::string text = WriteDeviceSettingsJson(ToDeviceSettingsJson(settings, withAllDevices));
    eng::Log::info("Json String: " + text + "\n ============= Json Ends here ==============");
    return text;
}

std::string AdsSettings::SaveJson(const DeviceSettings& settings) {
    return SaveDeviceSettingsJson(settings, true);
}

bool AdsSettings::LoadEditorValues(std::string_view contentFile) {
    try {
        nlohmann::json doc = eng::Resources::store().ReadDocument(std::string(contentFile));
        if (!doc.is_object()) throw DeviceSettingsError("the file is not a JSON object");
        // Both documents are built in locals and moved in at the end, so an error in
        // `lowEndDevices` leaves the old `deviceSettings` standing too. A section missing from the
        // file is no error and yields its defaults.
        DeviceSettings settings;
        LowEndDevicesRoot list;
        if (auto it = doc.find("deviceSettings"); it != doc.end())
            settings = ParseEditorDeviceSettings(it->dump());
        if (auto it = doc.find("lowEndDevices"); it != doc.end()) list = ParseEditorLowEndDevices(it->dump());
        deviceSettings = std::move(settings);
        lowEndDevices = std::move(list);
        return true;
    } catch (const std::exception& ex) {
        eng::Log::error("Device settings template " + std::string(contentFile) + " not loaded: " + ex.what());
        return false;
    }
}
