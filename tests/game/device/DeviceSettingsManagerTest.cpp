// Device classification: which entries are evaluated, which thresholds trigger, which block of ad
// switches ends up in AdConstants, and what a bad document does to them (nothing).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/services/DeviceProfile.h"
#include "game/ads/AdConstants.h"
#include "game/device/AdsSettings.h"
#include "game/device/DeviceSettingsJson.h"
#include "game/device/DeviceSettingsManager.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// Each block has its own AdDelay, so adDelay tells which block was applied last.
constexpr int kAllDelay = 1, kLowEndDelay = 3, kLimitDelay = 5, kLowMemoryDelay = 10;
// These are bare object members without outer braces, because Doc splices them in after the entry
// array. The later blocks leave switches out on purpose: lowEndDeviceSettings has no staticAd, and
// the readout test expects that switch to come out False.
const std::string kBlocks = R"(
  "allDevicesSettings":{"AdDelay":1,"banner":true,"adaptiveBanner":false,"native":true,"staticAd":true,
    "interstitialAd":true,"RewardedAd":true,"RewardedInterstitialAd":true,"ApplovinAppOpenAd":true,"AdmobAppOpenAd":false},
  "lowEndDeviceSettings":{"AdDelay":3,"banner":true,"native":false,"interstitialAd":true,"RewardedAd":true},
  "limitadsettings":{"AdDelay":5,"banner":false,"native":false,"RewardedAd":true},
  "lowMemorySettings":{"AdDelay":10,"RewardedAd":true})";

// An entry whose low RAM makes a low-end phone and whose low graphics memory or battery limit ads.
std::string Entry(const std::string& os, int memory, int graphics = 512, const std::string& extra = "") {
    // The graphics part closes deviceHardware, so extra lands beside it, inside the entry, and
    // must start with its own comma. Without extra the entry names no battery threshold, and the
    // tests below rely on 20 in that case.
    return R"({"os":")" + os + R"(","deviceHardware":{"threshold_SystemMemory":)" + std::to_string(memory) +
           R"(,"onLowMemorySettings":{"lowEndDevice":true},"threshold_GraphicsMemory":)" +
           std::to_string(graphics) +
           R"(,"onlowGraphicsMemorySettings":{"limitAds":true},"onLowBatterySettings":{"limitAds":true}})" +
           extra + "}";
}

// Both arguments are raw JSON: entries is a comma-joined list and blocks a run of members. Keep
// platform first, since BadDocumentsStopBeforeClassifying overwrites the 7 characters at offset
// 13, which are the word Android.
std::string Doc(const std::string& entries, const std::string& blocks = kBlocks) {
    return R"({"platform":"Android","androidSettings":[)" + entries + "]," + blocks + "}";
}

// One ads object with a settings template and a manager. The world is declared first because
// adsObject is created in its own member initializer and needs a running world; it is also
// destroyed last.
struct DeviceSettingsManagerTest : ::testing::Test {
    TestWorld world;
    eng::GameObject& adsObject = eng::GameObject::Create("AdsObject");
    AdsSettings* adsTemplate = nullptr;
    DeviceSettingsManager* manager = nullptr;

    // The manager gets its template by hand here. The default phone has 3072 MB of RAM, 2048 of
    // graphics memory and 90 % battery. With Entry's graphics threshold of 512 and battery
    // threshold of 20, only the RAM threshold can trigger, so most tests steer the result by that
    // number alone.
    DeviceSettingsManagerTest() {
        eng::GameObject& t = eng::GameObject::Create("AdsSettings");
        t.transform().SetParent(&adsObject.transform());
        adsTemplate = &t.AddComponent<AdsSettings>();
        manager = &adsObject.AddComponent<DeviceSettingsManager>();
        manager->_adsSettingsTemplate = adsTemplate;
        Phone("Android OS 10 / API-29", 3072, 2048, 0.9f);
    }

    // Builds a new profile on each call, so members not passed here return to the struct's
    // defaults instead of carrying over from an earlier phone.
    static void Phone(const std::string& os, int memory, int graphics, float battery,
                      const std::string& model = "Phone X") {
        eng::DeviceProfileData p;
        p.operatingSystem = os;
        p.systemMemorySize = memory;
        p.graphicsMemorySize = graphics;
        p.batteryLevel = battery;
        p.deviceModel = model;
        eng::DeviceProfile::set(p);
    }

    // The text must be in place before the call, because an empty one makes the manager take the
    // template instead. Repeated calls use the same manager and the same AdConstants flags, so an
    // earlier result can show through in a later one.
    void Apply(const std::string& json) {
        manager->deviceSettingsJson = json;
        manager->ApplyDeviceSettings();
    }
};

// RAM of 3072 is below 4096 in both entries, so either could make the phone low-end. The version
// entry has to win, and the Any entry must not be looked at once it has triggered.
TEST_F(DeviceSettingsManagerTest, LowRamOnTheMatchingVersionAppliesTheLowEndBlock) {
    Apply(Doc(Entry("Android_10", 4096) + "," + Entry("Any", 4096)));
    EXPECT_TRUE(world.log().Contains("========== Android OS 10 Detected ============="));
    EXPECT_TRUE(world.log().Contains("========== Android OS 10 Has low Ram than threshold ============="));
    EXPECT_TRUE(world.log().Contains("========== Applying Low End Settings ============="));
    // The all-devices block is the fallback for a phone that triggers nothing; applied here as
    // well, it would overwrite the delay of 3 with 1.
    EXPECT_FALSE(world.log().Contains("applying all settings"));
    EXPECT_FALSE(world.log().Contains("Any Has low Ram"));  // the fallback pass did not run
    EXPECT_TRUE(AdConstants::isLowEndDevice());
    EXPECT_FALSE(AdConstants::limitAds());
    EXPECT_EQ(AdConstants::adDelay(), kLowEndDelay);
    EXPECT_TRUE(AdConstants::showBannerAd());
    EXPECT_FALSE(AdConstants::showNativeBannerAd());
    EXPECT_EQ(manager->currentAndroidDevice.os, AndroidOS::Android_10);
}

// Follows the fallback chain: version entries, then Any entries, then the all-devices block. The
// first half raises no flag, which is why the second half can use the same world.
TEST_F(DeviceSettingsManagerTest, NothingTriggeredFallsBackToAnyEntriesThenAllDevices) {
    // The 3 GB phone is above 2048; the Any entry (2048 too) does not trigger either.
    Apply(Doc(Entry("Android_10", 2048) + "," + Entry("Any", 2048)));
    EXPECT_TRUE(world.log().Contains("applying all settings"));
    EXPECT_TRUE(world.log().Contains("applied all settings"));
    EXPECT_EQ(AdConstants::adDelay(), kAllDelay);
    EXPECT_FALSE(AdConstants::isLowEndDevice());

    // A version without an entry is judged by the Any entries alone, without a detection line.
    world.log().Clear();
    Phone("Android OS 9.0 / API-28", 3072, 2048, 0.9f);
    // RAM equals the Any threshold of 3072 and so triggers. The Android_10 entry would trigger too
    // at 4096, but it must not be used for an Android 9 phone; the log line naming Any shows which
    // entry decided.
    Apply(Doc(Entry("Android_10", 4096) + "," + Entry("Any", 3072)));
    EXPECT_FALSE(world.log().Contains("Detected"));
    EXPECT_TRUE(world.log().Contains("========== Any Has low Ram than threshold ============="));
    EXPECT_TRUE(AdConstants::isLowEndDevice());
    EXPECT_EQ(AdConstants::adDelay(), kLowEndDelay);
}

// Each case moves one value around its threshold. Graphics memory stays at 2048 against 512, so a
// raised limit flag can only come from the battery.
TEST_F(DeviceSettingsManagerTest, ThresholdsCountAtOrBelow) {
    // The battery is a fraction while its threshold is a percentage: 0.15 counts as 15 and is
    // under 20. An unknown level of -1 is below even a threshold of 0, so such a phone has its ads
    // limited. In the last case 10 % is over 5 but would be under the default 20, which proves
    // that the entry's own threshold is read.
    struct Case {
        const char* what;
        int memory;
        float battery;
        std::string extra;  // entry-level battery threshold
        bool lowEnd;
        bool limit;
    } cases[] = {
        {"memory equal to threshold", 3072, 0.9f, "", true, false},
        {"battery 15 % under 20", 4096, 0.15f, "", false, true},
        {"battery 20 % at 20", 4096, 0.20f, "", false, true},
        {"battery 25 % over 20", 4096, 0.25f, "", false, false},
        {"battery unknown, threshold 0", 4096, -1.0f, R"(,"threshold_BatteryLevel":0)", false, true},
        {"battery 10 % over 5", 4096, 0.10f, R"(,"threshold_BatteryLevel":5)", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld fresh;  // AdConstants flags only rise: every case needs its own run
        // The fixture's object, template and manager were made in the outer world, so each case
        // builds its own set after its fresh world exists.
        eng::GameObject& obj = eng::GameObject::Create("AdsObject");
        auto& tmpl = eng::GameObject::Create("AdsSettings").AddComponent<AdsSettings>();
        auto& m = obj.AddComponent<DeviceSettingsManager>();
        m._adsSettingsTemplate = &tmpl;
        Phone("Android OS 11 / API-30", c.memory, 2048, c.battery);
        m.deviceSettingsJson = Doc(Entry("Android_11", 3072, 512, c.extra));
        m.ApplyDeviceSettings();
        EXPECT_EQ(AdConstants::isLowEndDevice(), c.lowEnd);
        EXPECT_EQ(AdConstants::limitAds(), c.limit);
        // The delay follows the block applied last: the limit block wins over the low-end block,
        // which wins over the all-devices block.
        EXPECT_EQ(AdConstants::adDelay(), c.limit ? kLimitDelay : c.lowEnd ? kLowEndDelay : kAllDelay);
    }
}

// RAM of 2048 is under 3072 and graphics memory of 256 is under 512, so one entry raises both
// flags. Both blocks are then applied, and the order decides what remains.
TEST_F(DeviceSettingsManagerTest, LowEndAndLimitedTogetherKeepTheLimitBlock) {
    Phone("Android OS 10 / API-29", 2048, 256, 0.9f);
    Apply(Doc(Entry("Android_10", 3072, 512)));
    EXPECT_TRUE(AdConstants::isLowEndDevice());
    EXPECT_TRUE(AdConstants::limitAds());
    EXPECT_EQ(AdConstants::adDelay(), kLimitDelay);
    // The low-end block turns the banner on and the limit block turns it off, so false here shows
    // that the limit block was written second.
    EXPECT_FALSE(AdConstants::showBannerAd());
    EXPECT_FALSE(world.log().Contains("applying all settings"));
    int lowEnd = world.log().IndexOf("Applying Low End Settings");
    int limit = world.log().IndexOf("Applying limit Ads Settings");
    // IndexOf gives the position of the message in the log. The check for zero or more is needed
    // because a missing low-end line would otherwise compare as earlier than the limit line.
    EXPECT_TRUE(lowEnd >= 0 && lowEnd < limit);
}

TEST_F(DeviceSettingsManagerTest, AllDevicesBlockLeavesAdaptiveAndSecondAppOpenAlone) {
    // The all-devices block says false for both; an ordinary phone keeps their start values.
    Apply(Doc(Entry("Android_10", 2048)));
    EXPECT_TRUE(AdConstants::showAdaptiveBannerAd());
    EXPECT_TRUE(AdConstants::showAdmobAppOpen());
    EXPECT_TRUE(AdConstants::showApplovinAppOpen());
}

// The readout has to stay a single log message with line breaks inside, so the test looks for one
// message by its prefix and compares the whole text. Changing a label, its capitals or the order
// of lines breaks it.
TEST_F(DeviceSettingsManagerTest, ReadoutIsOneEntryOfTwelveLines) {
    Apply(Doc(Entry("Android_10", 4096)));
    const auto& lines = world.log().messages();
    auto it = std::find_if(lines.begin(), lines.end(), [](const eng::LogMessage& m) {
        return m.text.rfind("<================ Current", 0) == 0;
    });
    ASSERT_NE(it, lines.end());
    // The phone is low-end, so the values are those of lowEndDeviceSettings. Static, rewarded
    // interstitial and app open ads are not in that block and read False, although the all-devices
    // block has the first two set to true.
    EXPECT_EQ(it->text,
              "<================ Current Ads Settings ================>\n"
              "Is Low End: True\n"
              "Is Limit Ads: False\n"
              "Is Low Memory Ads: False\n"
              "Show Banner Ads: True\n"
              "show Native Banner Ad: False\n"
              "Show Static Ad: False\n"
              "Show Interstitial Ad: True\n"
              "Show Rewarded Ad: True\n"
              "Show Rewarded Interstitial Ad: False\n"
              "Show App Open Ad: False\n"
              "<================ End ================>");
    // The manager mirrors the result in its own fields, and these have to agree with the text just
    // logged.
    EXPECT_TRUE(manager->showProperity);
    EXPECT_TRUE(manager->lowEndDeviceSettings);
    EXPECT_TRUE(manager->ShowBanner);
}

// deviceSettingsJson is left empty, so the manager writes the template out as text and reads it
// back into a working copy. The battery threshold does not survive that trip and becomes 20.
TEST_F(DeviceSettingsManagerTest, EmptyJsonUsesTheTemplateWithBatteryTwenty) {
    AndroidDevice entry;
    entry.os = AndroidOS::Android_10;
    // 1024 is below the phone's 3072, which keeps the RAM test quiet and leaves the battery as the
    // one cause of limited ads.
    entry.deviceHardware->threshold_SystemMemory = 1024;
    entry.deviceHardware->threshold_BatteryLevel = 0;  // the editor value; the text round trip makes it 20
    entry.deviceHardware->onLowBatterySettings = DeviceLowMemorySettings{false, true};
    adsTemplate->deviceSettings.androidSettings = {entry};
    Phone("Android OS 10 / API-29", 3072, 2048, 0.15f);

    manager->ApplyDeviceSettings();
    EXPECT_EQ(manager->deviceSettingsJson, WriteEditorJson(adsTemplate->deviceSettings));
    EXPECT_EQ(manager->_adsSettings->deviceSettings.androidSettings[0].deviceHardware->threshold_BatteryLevel,
              20);
    // The battery stands at 15 %, which is under 20 but over the template's 0, so limited ads
    // prove that the classification used the value from the working copy.
    EXPECT_TRUE(AdConstants::limitAds());
    // The working copy is a child of the manager; the template itself is untouched.
    EXPECT_EQ(manager->_adsSettings->transform().parent(), &adsObject.transform());
    EXPECT_EQ(adsTemplate->deviceSettings.androidSettings[0].deviceHardware->threshold_BatteryLevel, 0);
}

TEST_F(DeviceSettingsManagerTest, BadDocumentsStopBeforeClassifying) {
    // Three ways to be refused: a version name that is not accepted, JSON cut off after its first
    // member, and a platform other than Android, made by overwriting the name at offset 13.
    for (const std::string& text : {Doc(Entry("Android_13", 4096)), std::string(R"({"platform":"Android",)"),
                                    Doc(Entry("Android_10", 4096)).replace(13, 7, "Windows")}) {
        SCOPED_TRACE(text.substr(0, 40));
        world.log().Clear();
        Apply(text);
        // One error per document, neither silence nor a series of them. The log is cleared at the
        // start of each round so that the count belongs to this text alone.
        EXPECT_EQ(world.log().CountLevel(eng::LogLevel::Error), 1);
        EXPECT_FALSE(world.log().Contains("Current Ads Settings"));
        EXPECT_FALSE(AdConstants::isLowEndDevice());
        // The all-devices block would also give 1, so this line cannot rule that block out by
        // itself; the absent readout above does that.
        EXPECT_EQ(AdConstants::adDelay(), 1);  // the start value
    }
}

TEST_F(DeviceSettingsManagerTest, MissingHardwareOrClassificationSkipsThatTestOnly) {
    const std::string noHardware = R"({"os":"Android_10"})";
    const std::string noLowRam = R"({"os":"Android_10","deviceHardware":{"threshold_SystemMemory":4096,
        "threshold_GraphicsMemory":4096,"onlowGraphicsMemorySettings":{"limitAds":true}}})";
    // Both entries are for Android 10 and both are evaluated. The first has no hardware to test.
    // In the second, RAM of 3072 is under 4096 but there is no classification to apply, while
    // graphics memory of 2048 is under 4096 and limits ads.
    Apply(Doc(noHardware + "," + noLowRam));
    EXPECT_TRUE(world.log().Contains("entry has no deviceHardware", eng::LogLevel::Error));
    EXPECT_TRUE(world.log().Contains("has no onLowMemorySettings", eng::LogLevel::Error));
    EXPECT_FALSE(AdConstants::isLowEndDevice());
    EXPECT_TRUE(AdConstants::limitAds());  // the graphics test of the same entry still ran
    EXPECT_TRUE(world.log().Contains("Current Ads Settings"));

    // Without the blocks the switches stay, with an error per missing block.
    TestWorld fresh;
    auto& m = eng::GameObject::Create("AdsObject").AddComponent<DeviceSettingsManager>();
    m._adsSettingsTemplate = &eng::GameObject::Create("AdsSettings").AddComponent<AdsSettings>();
    Phone("Android OS 10 / API-29", 1024, 2048, 0.9f);
    // Only the low-memory block is supplied. RAM of 1024 is under 2048, so the low-end flag rises
    // although there is no block to take switches from, and the delay keeps its start value.
    m.deviceSettingsJson = Doc(Entry("Android_10", 2048), R"("lowMemorySettings":{"AdDelay":10})");
    m.ApplyDeviceSettings();
    EXPECT_TRUE(fresh.log().Contains("no lowEndDeviceSettings block", eng::LogLevel::Error));
    EXPECT_TRUE(AdConstants::isLowEndDevice());
    EXPECT_EQ(AdConstants::adDelay(), 1);
}

TEST_F(DeviceSettingsManagerTest, ModelListMatchesAnyCaseAndFragments) {
    Apply(Doc(Entry("Android_10", 1024)));  // an ordinary phone first
    ASSERT_FALSE(AdConstants::isLowEndDevice());
    // A list entry matches when it occurs anywhere in the model name, ignoring case: sm-j2 is
    // found in Galaxy SM-J250F. A document without Devices keeps the default list, while an
    // explicitly empty Devices replaces it and matches nothing.
    struct Case {
        const char* model;
        const char* list;
        bool lowEnd;
    } cases[] = {{"VIVO 2007 Pro", R"({"Devices":["Vivo 2007"]})", true},
                 {"vivo 2007", "{}", true},  // the default list
                 {"OPPO CPH1853", R"({"Devices":[]})", false},
                 {"Galaxy SM-J250F", R"({"Devices":["sm-j2"]})", true},
                 {"Phone X", R"({"Devices":["Vivo 2007"]})", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        TestWorld fresh;
        auto& m = eng::GameObject::Create("AdsObject").AddComponent<DeviceSettingsManager>();
        m._adsSettingsTemplate = &eng::GameObject::Create("AdsSettings").AddComponent<AdsSettings>();
        Phone("Android OS 10 / API-29", 3072, 2048, 0.9f, c.model);
        m.deviceSettingsJson = Doc(Entry("Android_10", 1024));
        m.ApplyDeviceSettings();
        // The model check comes after the classification and adds to it: a match raises the
        // low-end flag and puts the low-end block over the all-devices one, and no match leaves
        // the delay at 1.
        m.ApplyDeviceModelSettings(c.list);
        EXPECT_EQ(AdConstants::isLowEndDevice(), c.lowEnd);
        EXPECT_EQ(AdConstants::adDelay(), c.lowEnd ? kLowEndDelay : kAllDelay);
        EXPECT_EQ(fresh.log().Contains("Falls in low End Devices"), c.lowEnd);
    }
}

// AdConstants flags are not lowered by a new classification, so what an earlier call found still
// decides which blocks a later call applies.
TEST_F(DeviceSettingsManagerTest, LaterCallsReapplyByTheFlagsAsTheyStand) {
    Phone("Android OS 10 / API-29", 1024, 2048, 0.9f);
    Apply(Doc(Entry("Android_10", 2048)));
    ASSERT_TRUE(AdConstants::isLowEndDevice());
    // A second classification that triggers nothing still finds the phone low-end.
    Phone("Android OS 10 / API-29", 8192, 2048, 0.9f);
    Apply(Doc(Entry("Android_10", 2048)));
    EXPECT_TRUE(AdConstants::isLowEndDevice());
    EXPECT_EQ(AdConstants::adDelay(), kLowEndDelay);
    // Limiting afterwards re-applies low-end first, then the limit block on top.
    manager->SetAdsControl(DeviceLowMemorySettings{false, true});
    EXPECT_EQ(AdConstants::adDelay(), kLimitDelay);
}

TEST_F(DeviceSettingsManagerTest, GetJsonTextKeepsTheLiveAllDevicesBlock) {
    Apply(Doc(Entry("Android_10", 1024)));
    // The delays 42, 43 and 44 differ from those in kBlocks, so each value read back tells which
    // document it came from.
    const std::string other = Doc(Entry("Android_12", 1024), R"("allDevicesSettings":{"AdDelay":42},
        "lowEndDeviceSettings":{"AdDelay":43},"limitadsettings":{},"lowMemorySettings":{"AdDelay":44})");
    world.log().Clear();
    // Needs the working copy that Apply created. The new entries and the low-end block replace the
    // old ones, the all-devices block stays, and nothing is classified again, hence no readout.
    manager->GetJsonText(other);
    const DeviceSettings& live = manager->_adsSettings->deviceSettings;
    EXPECT_EQ(live.allDevicesSettings->AdDelay, kAllDelay);
    EXPECT_EQ(live.lowEndDeviceSettings->AdDelay, 43);
    EXPECT_EQ(live.androidSettings[0].os, AndroidOS::Android_12);
    EXPECT_TRUE(world.log().Contains("Device settings are: Android_12"));
    EXPECT_FALSE(world.log().Contains("Current Ads Settings"));

    manager->GetJsonText(R"({"platform":"Android"})");
    EXPECT_TRUE(world.log().Contains("Device settings are: no Android entry"));
}

TEST_F(DeviceSettingsManagerTest, LowMemoryBlockAppliesWithoutChangingTheClassification) {
    manager->ApplyLowMemorySettings();  // no working copy yet: nothing
    EXPECT_FALSE(manager->LowMemoryAdsSettings);
    // 3072 is above 1024, so the phone is ordinary and both flags are still down when the
    // low-memory block is applied over the all-devices one.
    Apply(Doc(Entry("Android_10", 1024)));
    manager->ApplyLowMemorySettings();
    EXPECT_TRUE(world.log().Contains("========== Applying Low Memory Ads Settings ============="));
    EXPECT_TRUE(manager->LowMemoryAdsSettings);
    EXPECT_EQ(AdConstants::adDelay(), kLowMemoryDelay);
    EXPECT_FALSE(AdConstants::isLowEndDevice() || AdConstants::limitAds());
}

// The logged document is the settings it was given: the entry and its thresholds read back from
// the line, between its two markers.
TEST_F(DeviceSettingsManagerTest, SaveJsonLogsTheText) {
    AndroidDevice entry;
    entry.os = AndroidOS::Android_12;
    entry.deviceHardware->threshold_SystemMemory = 1536;
    entry.deviceHardware->threshold_GraphicsMemory = 384;
    adsTemplate->deviceSettings.androidSettings = {entry};
    const std::string text = adsTemplate->SaveJson(adsTemplate->deviceSettings);

    const std::string open = "Json String: ", close = "\n ============= Json Ends here ==============";
    const int at = world.log().IndexOf(open);
    ASSERT_GE(at, 0);
    // The index counts messages, not characters, and the cast is valid only because a negative
    // result has already ended the test.
    const std::string& line = world.log().messages()[std::size_t(at)].text;
    ASSERT_EQ(line.rfind(open, 0), 0u) << line;
    // The sizes are unsigned, so without this check a short line would make the subtractions below
    // wrap round to a huge length.
    ASSERT_GE(line.size(), open.size() + close.size());
    ASSERT_EQ(line.substr(line.size() - close.size()), close) << line;
    const std::string logged = line.substr(open.size(), line.size() - open.size() - close.size());
    EXPECT_EQ(logged, text) << "the line carries the text the call returns";

    // parse throws on malformed text, which fails the test, so this line also checks that the
    // logged document is valid JSON.
    const nlohmann::json doc = nlohmann::json::parse(logged);
    ASSERT_EQ(doc.at("androidSettings").size(), 1u) << logged;
    const nlohmann::json& written = doc.at("androidSettings")[0];
    EXPECT_EQ(written.at("os"), "Android_12");
    EXPECT_EQ(written.at("deviceHardware").at("threshold_SystemMemory"), 1536);
    EXPECT_EQ(written.at("deviceHardware").at("threshold_GraphicsMemory"), 384);
}

}  // namespace
