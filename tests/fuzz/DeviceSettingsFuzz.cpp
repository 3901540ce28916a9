// Fuzzes the device-settings reader with whatever a remote value could hold. Anything but a
// rejection with a reason, or a document that does not survive its own round trip, is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/device/DeviceSettingsJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        DeviceSettings settings = ToDeviceSettings(ParseDeviceSettingsJson(text));
        const std::string written = WriteDeviceSettingsJson(ToDeviceSettingsJson(settings));
        DeviceSettings back = ToDeviceSettings(ParseDeviceSettingsJson(written));
        if (WriteDeviceSettingsJson(ToDeviceSettingsJson(back)) != written) std::abort();
        // The editor text of any loaded document reads back too.
        ParseEditorDeviceSettings(WriteEditorJson(settings));
    } catch (const DeviceSettingsError&) {
    }
    try {
        LowEndDevices list = ParseLowEndDevices(text);
        LowEndDevicesRoot root{list.Devices};
        if (ParseEditorLowEndDevices(WriteEditorJson(root)).Devices != list.Devices) std::abort();
    } catch (const DeviceSettingsError&) {
    }
    return 0;
}
