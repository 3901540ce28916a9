// The device-settings document in its two forms: defaults, member names, the enumeration parse,
// the conversions both ways, and what bad texts do.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/device/DeviceSettingsJson.h"

namespace {

// Reads device-settings texts into the settings the game uses, writes them back in the saved and
// the editor form, and checks what each direction keeps, fills in or drops. Load chains the parser
// and the conversion, so a test sees the final values, and an error thrown by either step reaches
// it. The writing tests build a DeviceSettings by hand, look at the raw JSON, and read the text
// back where the round trip matters.
DeviceSettings Load(const std::string& text) {
    return ToDeviceSettings(ParseDeviceSettingsJson(text));
}

// The battery threshold counts only when it stands on the entry itself. The first entry has 35 in
// its hardware block alone and ends up with 20; the second has 35 in the block and 10 on the entry
// and gets 10.
TEST(DeviceSettingsJson, EntryBatteryThresholdWinsAndDefaultsToTwenty) {
    DeviceSettings s = Load(R"({"platform":"Android","androidSettings":[
        {"os":"Android_10","deviceHardware":{"threshold_BatteryLevel":35}},
        {"os":"Android_11","deviceHardware":{"threshold_BatteryLevel":35},"threshold_BatteryLevel":10},
        {"os":"Any","deviceHardware":{}}]})");
    ASSERT_EQ(s.androidSettings.size(), 3u);
    EXPECT_EQ(s.androidSettings[0].deviceHardware->threshold_BatteryLevel, 20);
    EXPECT_EQ(s.androidSettings[1].deviceHardware->threshold_BatteryLevel, 10);
    // A hardware block without thresholds keeps the memory defaults, and no classification.
    const DeviceHardwareSettings& bare = *s.androidSettings[2].deviceHardware;
    EXPECT_EQ(bare.threshold_SystemMemory, 2048);
    EXPECT_EQ(bare.threshold_GraphicsMemory, 512);
    // Asks whether the three blocks are present at all, not what they contain.
    EXPECT_FALSE(bare.onLowMemorySettings || bare.onlowGraphicsMemorySettings || bare.onLowBatterySettings);
}

// A number in text form is the member's own value, so "9" and "Android_10" are the same and "12"
// is one past the last member. Names are matched exactly: other case, a leading space and empty
// text are refused.
TEST(DeviceSettingsJson, EnumerationsParseFromNameOrNumberText) {
    struct Case {
        const char* text;
        int value;  // -1: rejected
    } cases[] = {{"Android_10", 9},  {"9", 9},           {"Any", 0},         {"0", 0},
                 {"Android_12", 11}, {"11", 11},         {"Android_13", -1}, {"12", -1},
                 {"-1", -1},         {"android_10", -1}, {"", -1},           {" 9", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // In this table -1 marks a refusal, and the text "-1" is itself refused, so no valid
        // member clashes with the marker.
        if (c.value < 0)
            EXPECT_THROW(ParseAndroidOS(c.text), DeviceSettingsError);
        else
            EXPECT_EQ(int(ParseAndroidOS(c.text)), c.value);
    }
    EXPECT_EQ(ParseDeviceType("1"), DeviceType::Ios);
    EXPECT_EQ(ParseIOSOS("IOS_16"), IOSOS::IOS_16);
    EXPECT_THROW(ParseDeviceType("Windows"), DeviceSettingsError);
    // A bare JSON number, as the editor text writes it, reads as the same member.
    EXPECT_EQ(Load(R"({"platform":0,"androidSettings":[{"os":9}]})").androidSettings[0].os,
              AndroidOS::Android_10);
    EXPECT_THROW(Load(R"({"platform":"Android","androidSettings":[{"os":"Android_13"}]})"),
                 DeviceSettingsError);
}

// An empty list is a choice and stays empty; the two built-in models stand in only when the member
// is absent. The editor's reading has no such default.
TEST(DeviceSettingsJson, ModelListDefaultsOnlyWhenDevicesIsMissing) {
    EXPECT_EQ(ParseLowEndDevices("{}").Devices, (std::vector<std::string>{"Vivo 2007", "OPPO CPH1853"}));
    EXPECT_TRUE(ParseLowEndDevices(R"({"Devices":[]})").Devices.empty());
    EXPECT_EQ(ParseLowEndDevices(R"({"Devices":["SM-J250"]})").Devices, std::vector<std::string>{"SM-J250"});
    EXPECT_TRUE(ParseEditorLowEndDevices("{}").Devices.empty());
}

TEST(DeviceSettingsJson, SaveJsonWritesNamesInOrderAndTheEntryThreshold) {
    DeviceSettings s;
    s.androidSettings.resize(2);
    s.androidSettings[0].os = AndroidOS::Android_8_1;
    s.androidSettings[0].deviceHardware->threshold_BatteryLevel = 35;
    s.androidSettings[1].os = AndroidOS::Any;
    s.lowEndDeviceSettings->banner = true;

    // ordered_json keeps the members in the order they were written. The plain json type sorts
    // them by name, and the key comparison below would then say nothing about the writer.
    auto j = nlohmann::ordered_json::parse(WriteDeviceSettingsJson(ToDeviceSettingsJson(s)));
    EXPECT_EQ(j["platform"], "Android");
    ASSERT_EQ(j["androidSettings"].size(), 2u);
    EXPECT_TRUE(j["iosSettings"].is_array() && j["iosSettings"].empty());
    EXPECT_EQ(j["androidSettings"][0]["os"], "Android_8_1");
    // The threshold was set in the hardware block, yet it is saved on the entry, which is where
    // the reader looks for it.
    EXPECT_EQ(j["androidSettings"][0]["threshold_BatteryLevel"], 35);
    EXPECT_EQ(j["androidSettings"][1]["os"], "Any");
    EXPECT_EQ(j["lowEndDeviceSettings"]["banner"], true);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"platform", "androidSettings", "iosSettings", "allDevicesSettings",
                                        "lowEndDeviceSettings", "limitadsettings", "lowMemorySettings"}));

    // The manager's variant leaves the all-devices block out; reading it back gives no block.
    std::string without = WriteDeviceSettingsJson(ToDeviceSettingsJson(s, false));
    // The false argument must remove the member altogether, not write it as null.
    EXPECT_FALSE(nlohmann::json::parse(without).contains("allDevicesSettings"));
    EXPECT_FALSE(Load(without).allDevicesSettings.has_value());
}

// The editor form writes enumerations as numbers and puts no battery threshold on the entry. The 5
// set here is therefore lost when the text is read as a settings document, which falls back to 20,
// and survives only in the editor's own reading.
TEST(DeviceSettingsJson, EditorTextReadsBackWithTheSameMembersAndBatteryTwenty) {
    DeviceSettings s;
    s.platform = DeviceType::Android;
    s.androidSettings.resize(1);
    s.androidSettings[0].os = AndroidOS::Android_10;
    s.androidSettings[0].deviceHardware->threshold_SystemMemory = 4096;
    s.androidSettings[0].deviceHardware->threshold_BatteryLevel = 5;
    s.androidSettings[0].deviceHardware->onLowMemorySettings = DeviceLowMemorySettings{true, false};
    s.iosSettings.resize(1);
    s.iosSettings[0].os = IOSOS::IOS_15;
    s.limitadsettings->AdDelay = 7;

    std::string text = WriteEditorJson(s);
    auto j = nlohmann::json::parse(text);
    EXPECT_EQ(j["platform"], 0);
    EXPECT_EQ(j["androidSettings"][0]["os"], 9);
    EXPECT_FALSE(j["androidSettings"][0].contains("threshold_BatteryLevel"));

    DeviceSettings back = Load(text);
    EXPECT_EQ(back.androidSettings[0].os, AndroidOS::Android_10);
    EXPECT_EQ(back.iosSettings[0].os, IOSOS::IOS_15);
    EXPECT_EQ(back.androidSettings[0].deviceHardware->threshold_SystemMemory, 4096);
    EXPECT_TRUE(back.androidSettings[0].deviceHardware->onLowMemorySettings->lowEndDevice);
    EXPECT_EQ(back.androidSettings[0].deviceHardware->threshold_BatteryLevel, 20);
    EXPECT_EQ(back.limitadsettings->AdDelay, 7);
    // Read as editor values, the hardware block keeps its own threshold.
    EXPECT_EQ(ParseEditorDeviceSettings(text).androidSettings[0].deviceHardware->threshold_BatteryLevel, 5);
}

TEST(DeviceSettingsJson, BadTextsAreRejectedWithAReason) {
    // A hundred thousand nested arrays have to end in an ordinary error and not exhaust the stack.
    std::string deep =
        R"({"platform":"Android","x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Grows past the size limit with valid entries, and the last one is added without a comma. The
    // text is well-formed JSON, so its length is the only ground for refusing it.
    std::string huge = R"({"platform":"Android","androidSettings":[)";
    while (huge.size() <= kMaxDeviceJsonBytes) huge += R"({"os":"Any"},)";
    huge += R"({"os":"Any"}]})";
    // Beyond broken syntax, the rows cover values of the wrong type or range: 2147483648 is one
    // more than a 32-bit int can hold, 4e44444 is too large for a double, and the byte C3 opens a
    // two-byte UTF-8 sequence that 28 cannot finish.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"syntax", R"({"platform":"Android",)"},
        {"not an object", R"(["Android"])"},
        {"array of numbers", R"({"platform":"Android","androidSettings":[1,2]})"},
        {"string threshold",
         R"({"platform":"Android","androidSettings":[{"os":"Any","deviceHardware":{"threshold_SystemMemory":"2048"}}]})"},
        {"huge threshold",
         R"({"platform":"Android","androidSettings":[{"os":"Any","deviceHardware":{"threshold_SystemMemory":99999999999999999999}}]})"},
        {"number past any double",
         R"({"platform":"Android","androidSettings":[{"os":"Any","threshold_BatteryLevel":4e44444}]})"},
        {"over int32",
         R"({"platform":"Android","androidSettings":[{"os":"Any","threshold_BatteryLevel":2147483648}]})"},
        {"fractional",
         R"({"platform":"Android","androidSettings":[{"os":"Any","threshold_BatteryLevel":20.5}]})"},
        {"number flag", R"({"platform":"Android","limitadsettings":{"banner":1}})"},
        {"block is array", R"({"platform":"Android","lowMemorySettings":[]})"},
        {"hardware is text",
         R"({"platform":"Android","androidSettings":[{"os":"Any","deviceHardware":"none"}]})"},
        {"platform object", R"({"platform":{"name":"Android"}})"},
        {"missing platform", R"({"androidSettings":[]})"},
        {"bad utf-8", "{\"platform\":\"Andr\xC3\x28oid\"}"},
        {"deep", deep},
        {"huge", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every bad text must surface as the same exception type, so a caller needs only one
        // handler, whichever stage refused the text.
        EXPECT_THROW(Load(c.text), DeviceSettingsError);
    }
    EXPECT_THROW(ParseLowEndDevices(R"({"Devices":[1]})"), DeviceSettingsError);
    EXPECT_THROW(ParseLowEndDevices(R"({"Devices":"Vivo"})"), DeviceSettingsError);
}

// A null is read as if nothing were there: a null list becomes empty and a null block has no
// value. Unknown members are skipped both at the top and inside an entry, so additions to the
// document do not break the reader.
TEST(DeviceSettingsJson, NullAndUnknownMembersAreIgnored) {
    DeviceSettings s = Load(R"({"platform":"Ios","extra":{"a":[1,2,3]},"androidSettings":null,
        "iosSettings":[{"os":"IOS_14","deviceHardware":null,"note":"x"}],"allDevicesSettings":null})");
    EXPECT_EQ(s.platform, DeviceType::Ios);
    EXPECT_TRUE(s.androidSettings.empty());
    ASSERT_EQ(s.iosSettings.size(), 1u);
    EXPECT_FALSE(s.iosSettings[0].deviceHardware.has_value());
    EXPECT_FALSE(s.allDevicesSettings.has_value());
}

}  // namespace
