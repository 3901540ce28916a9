#pragma once
// The JSON form of the device-settings document and the conversions between it and the editor
// form. Everything here is plain data and throws DeviceSettingsError on bad input; the callers
// log and decide. Texts are size- and depth-checked before they are parsed, so a hostile remote
// value cannot exhaust the stack or the memory.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/device/DeviceSettings.h"

class DeviceSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Limits of an accepted text: the shipped document is a few kilobytes and six levels deep.
inline constexpr std::size_t kMaxDeviceJsonBytes = 1u << 20;
inline constexpr int kMaxDeviceJsonDepth = 32;
inline constexpr int kDefaultEntryBatteryThreshold = 20;

struct DeviceJson {
    std::string os;  // a member name (or its number as text)
    std::optional<DeviceHardwareSettings> deviceHardware;
    int threshold_BatteryLevel = kDefaultEntryBatteryThreshold;
};

struct DeviceSettingsJson {
    std::string platform;
    std::vector<DeviceJson> androidSettings;
    std::vector<DeviceJson> iosSettings;
    std::optional<AdsControl> allDevicesSettings;
    std::optional<AdsControl> lowEndDeviceSettings;
    std::optional<AdsControl> limitadsettings;
    std::optional<AdsControl> lowMemorySettings;
};

// Member names.
const char* EnumName(DeviceType v);
const char* EnumName(AndroidOS v);  // null outside the members
const char* EnumName(IOSOS v);
// A member name or the member's number as text; throws for anything else.
DeviceType ParseDeviceType(std::string_view text);
AndroidOS ParseAndroidOS(std::string_view text);
IOSOS ParseIOSOS(std::string_view text);

// Text -> JSON form. Throws on a syntax error, a member of the wrong type or out of range, or a
// text over the limits.
DeviceSettingsJson ParseDeviceSettingsJson(std::string_view text);
// JSON form -> editor form (each entry's battery threshold becomes the entry-level one). Throws on
// a name that is no member of its enumeration.
DeviceSettings ToDeviceSettings(const DeviceSettingsJson& json);
// Editor form -> JSON form; `withAllDevices` false leaves the all-devices block absent.
DeviceSettingsJson ToDeviceSettingsJson(const DeviceSettings& settings, bool withAllDevices = true);
std::string WriteDeviceSettingsJson(const DeviceSettingsJson& json);

// The editor records written as they are (numbers for the enumerations, the hardware block's own
// battery threshold, no entry-level one).
std::string WriteEditorJson(const DeviceSettings& settings);
std::string WriteEditorJson(const LowEndDevicesRoot& list);

// The editor records read back (the content file, the editor text): entries keep their hardware
// block's own battery threshold.
DeviceSettings ParseEditorDeviceSettings(std::string_view text);
LowEndDevicesRoot ParseEditorLowEndDevices(std::string_view text);

// The model list; a text without "Devices" keeps the default models.
LowEndDevices ParseLowEndDevices(std::string_view text);
