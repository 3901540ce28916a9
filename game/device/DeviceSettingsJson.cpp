/*
 * Converts the device-settings document between JSON text, the JSON form with enumerations as
 * text, and the editor form with typed enumerations. Reading goes from the limit checks through
 * the parser and the typed member readers to Convert, which turns names into enumerators; writing
 * runs the other way through ordered JSON, so members appear in the order they are assigned. The
 * readers pass along the path of the current object, so that an error names the exact member.
 * Nothing is shared between calls.
 */
#include "game/device/DeviceSettingsJson.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {

// The index in each of the three name tables is the enumerator's value, for reading as well as
// writing, so the order must stay that of the enums: Android_10 sits at index 9 and has the value
// 9.
constexpr const char* kAndroidNames[] = {"Any",         "Android_5_0", "Android_5_1", "Android_6_0",
                                         "Android_7_0", "Android_7_1", "Android_8_0", "Android_8_1",
                                         "Android_9_0", "Android_10",  "Android_11",  "Android_12"};
constexpr const char* kIosNames[] = {"Any", "IOS_11", "IOS_12", "IOS_13", "IOS_14", "IOS_15", "IOS_16"};
constexpr const char* kDeviceTypeNames[] = {"Android", "Ios"};

// Looks for an exact, case-sensitive name first and only then for a number from 0 to N - 1. For
// AndroidOS, "Android_10" and "9" both give 9, while "12" is one past the end and throws. Empty
// text throws too, which is how a document without a platform or an entry without an os is
// refused.
template <std::size_t N>
int ParseMember(std::string_view text, const char* const (&names)[N], const char* enumName) {
    for (std::size_t i = 0; i < N; ++i)
        if (text == names[i]) return int(i);
    // The member's number written as text ("9" is Android_10).
    int value = -1;
    // Nine digits stay below the int maximum of 2147483647. The end check refuses text with a tail
    // such as "9x", from which from_chars alone would take the 9.
    if (!text.empty() && text.size() <= 9) {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size()) value = -1;
    }
    if (value >= 0 && value < int(N)) return value;
    std::string shown(text.substr(0, 64));
    throw DeviceSettingsError(std::string(enumName) + " has no member \"" + shown + "\"");
}

// The size is checked first, so the depth scan runs over a text of bounded length. Both limits are
// inclusive: exactly 1048576 bytes still pass.
void CheckLimits(std::string_view text) {
    if (text.size() > kMaxDeviceJsonBytes)
        throw DeviceSettingsError("the text is " + std::to_string(text.size()) +
                                  " bytes long, more than a device document may be");
    if (eng::JsonNestingDepth(text) > kMaxDeviceJsonDepth)
        throw DeviceSettingsError("the text is nested deeper than a device document may be");
}

// Turns the library's exceptions into DeviceSettingsError, since LoadDocument and
// ApplyDeviceModelSettings in the manager catch that type alone.
json ParseText(std::string_view text) {
    CheckLimits(text);
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& ex) {
        // A syntax error, or a number too large for any JSON reader (out_of_range).
        throw DeviceSettingsError(std::string("syntax error: ") + ex.what());
    }
}

// Treats an explicit null like a missing member, so `"banner": null` keeps the default. The
// pointer refers into `obj` and is valid only while that document lives.
const json* Member(const json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

[[noreturn]] void WrongType(const std::string& path, const char* what) {
    throw DeviceSettingsError("member \"" + path + "\" is not " + what);
}

// Leaves `out` alone when the member is absent, so the value the caller's struct starts with is
// the default. A number written with a fraction, such as 20.0, is a float to the library and is
// refused.
void ReadInt(const json& obj, const char* key, const std::string& at, int& out) {
    const json* v = Member(obj, key);
    if (!v) return;
    std::string path = at + key;
    // Unsigned has to be tested first, because is_number_integer is true for it as well. Read as
    // int64, 18446744073709551615 would turn into -1 and pass the range check below.
    if (v->is_number_unsigned()) {
        if (v->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
            WrongType(path, "a 32-bit integer");
        out = int(v->get<std::uint64_t>());
    } else if (v->is_number_integer()) {
        std::int64_t n = v->get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            WrongType(path, "a 32-bit integer");
        out = int(n);
    } else {
        WrongType(path, "an integer");
    }
}

void ReadBool(const json& obj, const char* key, const std::string& at, bool& out) {
    const json* v = Member(obj, key);
    if (!v) return;
    if (!v->is_boolean()) WrongType(at + key, "true or false");
    out = v->get<bool>();
}

const json* ReadObject(const json& obj, const char* key, const std::string& at) {
    const json* v = Member(obj, key);
    if (v && !v->is_object()) WrongType(at + key, "an object");
    return v;
}

// An enumeration member given as a name, its number as text, or a bare number (the editor form).
std::string ReadEnumText(const json& obj, const char* key, const std::string& at) {
    // An absent member gives empty text, which ParseMember later refuses. A bare 9 becomes "9", so
    // the editor's numbers and the names share one path from here on.
    const json* v = Member(obj, key);
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number_integer()) return v->dump();
    WrongType(at + key, "a member name or number");
}

// A present block with a flag missing gets false for it, whereas a missing block stays empty. The
// manager tells the two apart: the first counts as a triggered threshold, the second is logged and
// skipped.
std::optional<DeviceLowMemorySettings> ReadClassification(const json& obj, const char* key,
                                                          const std::string& at) {
    const json* v = ReadObject(obj, key, at);
    if (!v) return std::nullopt;
    std::string here = at + key + ".";
    DeviceLowMemorySettings s;
    ReadBool(*v, "lowEndDevice", here, s.lowEndDevice);
    ReadBool(*v, "limitAds", here, s.limitAds);
    return s;
}

// Missing thresholds keep the struct's values: 2048 and 512 MB for memory, 0 for the battery. That
// battery value is the block's own; ReadEntries reads the one of the entry around it.
std::optional<DeviceHardwareSettings> ReadHardware(const json& obj, const std::string& at) {
    const json* v = ReadObject(obj, "deviceHardware", at);
    if (!v) return std::nullopt;
    std::string here = at + "deviceHardware.";
    DeviceHardwareSettings h;
    ReadInt(*v, "threshold_SystemMemory", here, h.threshold_SystemMemory);
    h.onLowMemorySettings = ReadClassification(*v, "onLowMemorySettings", here);
    ReadInt(*v, "threshold_GraphicsMemory", here, h.threshold_GraphicsMemory);
    h.onlowGraphicsMemorySettings = ReadClassification(*v, "onlowGraphicsMemorySettings", here);
    ReadInt(*v, "threshold_BatteryLevel", here, h.threshold_BatteryLevel);
    h.onLowBatterySettings = ReadClassification(*v, "onLowBatterySettings", here);
    return h;
}

// An empty object gives a block with a zero delay and everything switched off. That differs from
// no block at all: applying it turns the ads off, while an absent one leaves the switches
// untouched.
std::optional<AdsControl> ReadAdsControl(const json& obj, const char* key) {
    const json* v = ReadObject(obj, key, "");
    if (!v) return std::nullopt;
    std::string here = std::string(key) + ".";
    AdsControl c;
    ReadInt(*v, "AdDelay", here, c.AdDelay);
    ReadInt(*v, "firstAppOpenAdSession", here, c.firstAppOpenAdSession);
    ReadBool(*v, "showAppOpenAfterEveryAd", here, c.showAppOpenAfterEveryAd);
    ReadBool(*v, "banner", here, c.banner);
    ReadBool(*v, "adaptiveBanner", here, c.adaptiveBanner);
    ReadBool(*v, "native", here, c.native);
    ReadBool(*v, "staticAd", here, c.staticAd);
    ReadBool(*v, "interstitialAd", here, c.interstitialAd);
    ReadBool(*v, "RewardedAd", here, c.RewardedAd);
    ReadBool(*v, "RewardedInterstitialAd", here, c.RewardedInterstitialAd);
    ReadBool(*v, "ApplovinAppOpenAd", here, c.ApplovinAppOpenAd);
    ReadBool(*v, "AdmobAppOpenAd", here, c.AdmobAppOpenAd);
    return c;
}

// Keeps the entries in document order and does not merge duplicates, so two entries for one system
// version both survive. One malformed entry fails the whole document.
std::vector<DeviceJson> ReadEntries(const json& doc, const char* key) {
    std::vector<DeviceJson> out;
    const json* v = Member(doc, key);
    if (!v) return out;
    if (!v->is_array()) WrongType(key, "an array");
    out.reserve(v->size());
    for (std::size_t i = 0; i < v->size(); ++i) {
        const json& e = (*v)[i];
        std::string at = std::string(key) + "[" + std::to_string(i) + "].";
        if (!e.is_object()) WrongType(at.substr(0, at.size() - 1), "an object");
        DeviceJson d;
        d.os = ReadEnumText(e, "os", at);
        d.deviceHardware = ReadHardware(e, at);
        // Stays at 20 when the entry has none. It is separate from the hardware block's value of
        // the same name, and Convert decides which of the two counts.
        ReadInt(e, "threshold_BatteryLevel", at, d.threshold_BatteryLevel);
        out.push_back(std::move(d));
    }
    return out;
}

ojson WriteClassification(const DeviceLowMemorySettings& s) {
    ojson o;
    o["lowEndDevice"] = s.lowEndDevice;
    o["limitAds"] = s.limitAds;
    return o;
}

// An absent classification is left out, not written with false flags, so that reading the text
// back gives an empty optional again.
ojson WriteHardware(const DeviceHardwareSettings& h) {
    ojson o;
    o["threshold_SystemMemory"] = h.threshold_SystemMemory;
    if (h.onLowMemorySettings) o["onLowMemorySettings"] = WriteClassification(*h.onLowMemorySettings);
    o["threshold_GraphicsMemory"] = h.threshold_GraphicsMemory;
    if (h.onlowGraphicsMemorySettings)
        o["onlowGraphicsMemorySettings"] = WriteClassification(*h.onlowGraphicsMemorySettings);
    o["threshold_BatteryLevel"] = h.threshold_BatteryLevel;
    if (h.onLowBatterySettings) o["onLowBatterySettings"] = WriteClassification(*h.onLowBatterySettings);
    return o;
}

ojson WriteAdsControl(const AdsControl& c) {
    ojson o;
    o["AdDelay"] = c.AdDelay;
    o["firstAppOpenAdSession"] = c.firstAppOpenAdSession;
    o["showAppOpenAfterEveryAd"] = c.showAppOpenAfterEveryAd;
    o["banner"] = c.banner;
    o["adaptiveBanner"] = c.adaptiveBanner;
    o["native"] = c.native;
    o["staticAd"] = c.staticAd;
    o["interstitialAd"] = c.interstitialAd;
    o["RewardedAd"] = c.RewardedAd;
    o["RewardedInterstitialAd"] = c.RewardedInterstitialAd;
    o["ApplovinAppOpenAd"] = c.ApplovinAppOpenAd;
    o["AdmobAppOpenAd"] = c.AdmobAppOpenAd;
    return o;
}

// An absent block is left out of the text.
void WriteBlock(ojson& o, const char* key, const std::optional<AdsControl>& block) {
    if (block) o[key] = WriteAdsControl(*block);
}

// Serves both entry types, which share the member names `os` and `deviceHardware`. Android_10 is
// written as the number 9, which ReadEnumText accepts again.
template <class Device>
ojson WriteEditorEntries(const std::vector<Device>& entries) {
    ojson arr = ojson::array();
    for (const Device& d : entries) {
        ojson e;
        e["os"] = static_cast<std::int32_t>(d.os);
        if (d.deviceHardware) e["deviceHardware"] = WriteHardware(*d.deviceHardware);
        arr.push_back(std::move(e));
    }
    return arr;
}

// The "Devices" array of a model-list text, or nothing when the text has none.
std::optional<std::vector<std::string>> ReadDeviceList(std::string_view text) {
    json doc = ParseText(text);
    if (!doc.is_object()) throw DeviceSettingsError("the text is not a JSON object");
    const json* v = Member(doc, "Devices");
    // No "Devices" and an empty array are different answers: ParseLowEndDevices keeps its default
    // models for the first and ends up with no models for the second.
    if (!v) return std::nullopt;
    if (!v->is_array()) WrongType("Devices", "an array");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_string()) WrongType("Devices[" + std::to_string(i) + "]", "a text");
        out.push_back((*v)[i].get<std::string>());
    }
    return out;
}

}  // namespace

const char* EnumName(DeviceType v) {
    int i = int(v);
    return (i >= 0 && i < 2) ? kDeviceTypeNames[i] : nullptr;
}
const char* EnumName(AndroidOS v) {
    int i = int(v);
    return (i >= 0 && i < int(std::size(kAndroidNames))) ? kAndroidNames[i] : nullptr;
}
const char* EnumName(IOSOS v) {
    int i = int(v);
    return (i >= 0 && i < int(std::size(kIosNames))) ? kIosNames[i] : nullptr;
}

DeviceType ParseDeviceType(std::string_view text) {
    return DeviceType(ParseMember(text, kDeviceTypeNames, "DeviceType"));
}
AndroidOS ParseAndroidOS(std::string_view text) {
    return AndroidOS(ParseMember(text, kAndroidNames, "AndroidOS"));
}
IOSOS ParseIOSOS(std::string_view text) {
    return IOSOS(ParseMember(text, kIosNames, "IOSOS"));
}

// Checks structure and types but not the enumeration texts: an unknown os passes here and throws
// in Convert. Members the readers do not ask for are ignored.
DeviceSettingsJson ParseDeviceSettingsJson(std::string_view text) {
    json doc = ParseText(text);
    if (!doc.is_object()) throw DeviceSettingsError("the text is not a JSON object");
    DeviceSettingsJson out;
    out.platform = ReadEnumText(doc, "platform", "");
    out.androidSettings = ReadEntries(doc, "androidSettings");
    out.iosSettings = ReadEntries(doc, "iosSettings");
    out.allDevicesSettings = ReadAdsControl(doc, "allDevicesSettings");
    out.lowEndDeviceSettings = ReadAdsControl(doc, "lowEndDeviceSettings");
    out.limitadsettings = ReadAdsControl(doc, "limitadsettings");
    out.lowMemorySettings = ReadAdsControl(doc, "lowMemorySettings");
    return out;
}

namespace {
// With `entryBattery` the entry's battery threshold overwrites the one in the hardware block: a
// block with 15, in an entry that gives no threshold, ends at 20. Without it the 15 stays. An
// entry with no hardware block has nowhere to put a threshold and loses it.
DeviceSettings Convert(const DeviceSettingsJson& j, bool entryBattery) {
    DeviceSettings s;
    s.platform = ParseDeviceType(j.platform);
    s.androidSettings.clear();
    s.androidSettings.reserve(j.androidSettings.size());
    for (const DeviceJson& e : j.androidSettings) {
        AndroidDevice d;
        d.os = ParseAndroidOS(e.os);
        d.deviceHardware = e.deviceHardware;
        if (d.deviceHardware && entryBattery)
            d.deviceHardware->threshold_BatteryLevel = e.threshold_BatteryLevel;
        s.androidSettings.push_back(std::move(d));
    }
    s.iosSettings.clear();
    s.iosSettings.reserve(j.iosSettings.size());
    for (const DeviceJson& e : j.iosSettings) {
        IOSDevice d;
        d.os = ParseIOSOS(e.os);
        d.deviceHardware = e.deviceHardware;
        if (d.deviceHardware && entryBattery)
            d.deviceHardware->threshold_BatteryLevel = e.threshold_BatteryLevel;
        s.iosSettings.push_back(std::move(d));
    }
    s.allDevicesSettings = j.allDevicesSettings;
    s.lowEndDeviceSettings = j.lowEndDeviceSettings;
    s.limitadsettings = j.limitadsettings;
    s.lowMemorySettings = j.lowMemorySettings;
    return s;
}
}  // namespace

DeviceSettings ToDeviceSettings(const DeviceSettingsJson& j) {
    return Convert(j, true);
}

DeviceSettings ParseEditorDeviceSettings(std::string_view text) {
    return Convert(ParseDeviceSettingsJson(text), false);
}

LowEndDevicesRoot ParseEditorLowEndDevices(std::string_view text) {
    LowEndDevicesRoot root;
    // The editor list has no default models: a text without "Devices" is an empty list.
    if (auto list = ReadDeviceList(text)) root.Devices = std::move(*list);
    return root;
}

// Puts the hardware block's battery threshold at entry level, where ToDeviceSettings looks for it,
// so the value survives a round trip. An enumerator without a name becomes its number, say "99",
// which ParseMember refuses when read back.
DeviceSettingsJson ToDeviceSettingsJson(const DeviceSettings& s, bool withAllDevices) {
    DeviceSettingsJson j;
    j.platform = EnumName(s.platform) ? EnumName(s.platform) : std::to_string(int(s.platform));
    auto entry = [](auto os, const std::optional<DeviceHardwareSettings>& hw) {
        DeviceJson d;
        d.os = EnumName(os) ? EnumName(os) : std::to_string(int(os));
        d.deviceHardware = hw;
        // Without a hardware block there is no threshold of its own to carry.
        if (hw) d.threshold_BatteryLevel = hw->threshold_BatteryLevel;
        return d;
    };
    for (const AndroidDevice& d : s.androidSettings)
        j.androidSettings.push_back(entry(d.os, d.deviceHardware));
    for (const IOSDevice& d : s.iosSettings) j.iosSettings.push_back(entry(d.os, d.deviceHardware));
    if (withAllDevices) j.allDevicesSettings = s.allDevicesSettings;
    j.lowEndDeviceSettings = s.lowEndDeviceSettings;
    j.limitadsettings = s.limitadsettings;
    j.lowMemorySettings = s.lowMemorySettings;
    return j;
}

std::string WriteDeviceSettingsJson(const DeviceSettingsJson& j) {
    ojson o;
    o["platform"] = j.platform;
    auto entries = [](const std::vector<DeviceJson>& list) {
        ojson arr = ojson::array();
        for (const DeviceJson& d : list) {
            ojson e;
            e["os"] = d.os;
            if (d.deviceHardware) e["deviceHardware"] = WriteHardware(*d.deviceHardware);
            e["threshold_BatteryLevel"] = d.threshold_BatteryLevel;
            arr.push_back(std::move(e));
        }
        return arr;
    };
    o["androidSettings"] = entries(j.androidSettings);
    o["iosSettings"] = entries(j.iosSettings);
    WriteBlock(o, "allDevicesSettings", j.allDevicesSettings);
    WriteBlock(o, "lowEndDeviceSettings", j.lowEndDeviceSettings);
    WriteBlock(o, "limitadsettings", j.limitadsettings);
    WriteBlock(o, "lowMemorySettings", j.lowMemorySettings);
    return o.dump();
}

// Reading this text with ParseEditorDeviceSettings restores the battery thresholds, whereas
// ToDeviceSettings would set 20 in every hardware block, as the entries carry none.
std::string WriteEditorJson(const DeviceSettings& s) {
    ojson o;
    o["platform"] = static_cast<std::int32_t>(s.platform);
    o["androidSettings"] = WriteEditorEntries(s.androidSettings);
    o["iosSettings"] = WriteEditorEntries(s.iosSettings);
    WriteBlock(o, "allDevicesSettings", s.allDevicesSettings);
    WriteBlock(o, "lowEndDeviceSettings", s.lowEndDeviceSettings);
    WriteBlock(o, "limitadsettings", s.limitadsettings);
    WriteBlock(o, "lowMemorySettings", s.lowMemorySettings);
    return o.dump();
}

std::string WriteEditorJson(const LowEndDevicesRoot& list) {
    ojson o;
    o["Devices"] = list.Devices;
    return o.dump();
}

// Starts from the two default models. A list in the text replaces them as a whole; it is not added
// to them.
LowEndDevices ParseLowEndDevices(std::string_view text) {
    LowEndDevices out;
    if (auto list = ReadDeviceList(text)) out.Devices = std::move(*list);
    return out;
}
