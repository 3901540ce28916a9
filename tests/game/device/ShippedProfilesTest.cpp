// The shipped device profiles against the shipped device-settings template, classified the way
// the ads object does it at start-up; and how a profile document is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "engine/services/DeviceProfile.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdsObject.h"
#include "game/analytics/AdsObjectSetup.h"
#include "game/device/AdsSettings.h"
#include "game/device/DeviceSettingsManager.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// A snapshot of the ad flags and switches that can be compared in one step. The constants below
// and Current fill it by position, and swapped bools still compile, so a new or moved member has
// to be changed in all of those places and in the printer.
struct Switches {
    bool lowEnd, limit, banner, native, staticAd, interstitial, rewarded, rewardedInterstitial, appOpen;
    int adDelay;
    bool operator==(const Switches&) const = default;
};

// Reads the global AdConstants, so it describes the latest classification in the current world.
// The app-open member covers the Applovin switch only; the adaptive banner and Admob app-open
// switches are not part of the snapshot.
Switches Current() {
    return {AdConstants::isLowEndDevice(),      AdConstants::limitAds(),
            AdConstants::showBannerAd(),        AdConstants::showNativeBannerAd(),
            AdConstants::showStaticAd(),        AdConstants::showInterstitialAd(),
            AdConstants::showRewardedAd(),      AdConstants::showRewardedInterstitialAd(),
            AdConstants::showApplovinAppOpen(), AdConstants::adDelay()};
}

// GoogleTest finds this through the argument's namespace and uses it when EXPECT_EQ fails; without
// it a mismatch would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const Switches& s) {
    return os << "lowEnd " << s.lowEnd << " limit " << s.limit << " banner " << s.banner << " native "
              << s.native << " static " << s.staticAd << " interstitial " << s.interstitial << " rewarded "
              << s.rewarded << " rewardedInterstitial " << s.rewardedInterstitial << " appOpen " << s.appOpen
              << " adDelay " << s.adDelay;
}

constexpr Switches kOrdinary{false, false, true, true, true, true, true, true, true, 1};
constexpr Switches kLowEnd{true, false, true, false, false, true, true, false, false, 3};
// Differs from kLimitedOnly in the low-end flag alone. The limit block is applied last, so its
// switches and its delay of 5 hold whether or not the phone is low-end too.
constexpr Switches kLimited{true, true, false, false, false, true, true, false, false, 5};
constexpr Switches kLimitedOnly{false, true, false, false, false, true, true, false, false, 5};

// The first of each pair is the state after classification, the second after the model check. Only
// lowend_model_vivo changes between them: its hardware is ordinary, and the model list alone makes
// it low-end.
TEST(ShippedProfiles, EachProfileGetsTheSwitchesItsHardwareCallsFor) {
    // After the start-up classification, and after the model-list check on top of it.
    const std::map<std::string, std::pair<Switches, Switches>> expected = {
        {"default", {kOrdinary, kOrdinary}},           {"old_2gb_android81", {kLimited, kLimited}},
        {"mid_android11_4gb", {kOrdinary, kOrdinary}}, {"high_android12", {kOrdinary, kOrdinary}},
        {"lowend_model_vivo", {kOrdinary, kLowEnd}},   {"unknown_battery", {kLimitedOnly, kLimitedOnly}},
        {"notch_phone", {kOrdinary, kOrdinary}},       {"punch_hole_phone", {kOrdinary, kOrdinary}},
    };
    // Together with the lookup below, this ties the table to the directory both ways: a file
    // without a row stops the test at once, and a row without a file leaves the count short at the
    // end.
    int seen = 0;
    for (const auto& file : std::filesystem::directory_iterator(content::DefaultContentDir() / "devices")) {
        const std::string name = file.path().stem().string();
        SCOPED_TRACE(name);
        auto it = expected.find(name);
        ASSERT_NE(it, expected.end()) << "a shipped profile without an expectation";
        ++seen;
        // A fresh world for each profile, because raised flags would otherwise carry over into the
        // next one.
        TestWorld world;
        eng::DeviceProfile::set(eng::DeviceProfile::LoadFile(file.path()));
        auto pieces = AddDeviceAndAnalytics(eng::GameObject::Create("AdsObject"));
        pieces.deviceSettings->ApplyDeviceSettings();
        EXPECT_EQ(Current(), it->second.first);
        EXPECT_TRUE(world.log().Contains("<================ Current Ads Settings ================>"));
        // The check takes its list as text, so the template's own model list is written out as a
        // document with a Devices member.
        pieces.deviceSettings->ApplyDeviceModelSettings(
            nlohmann::json{{"Devices", pieces.adsSettingsTemplate->lowEndDevices.Devices}}.dump());
        EXPECT_EQ(Current(), it->second.second);
        EXPECT_EQ(world.log().CountLevel(eng::LogLevel::Error), 0);
    }
    EXPECT_EQ(seen, int(expected.size()));
}

// The same profiles through the ads object as the game builds it: the facade's start-up on its
// first frame classifies, and the analytics manager then offers the working copy as defaults.
TEST(ShippedProfiles, TheAdsObjectClassifiesOnItsFirstFrame) {
    const std::map<std::string, Switches> expected = {
        {"old_2gb_android81", kLimited}, {"mid_android11_4gb", kOrdinary}, {"unknown_battery", kLimitedOnly}};
    for (const auto& [name, switches] : expected) {
        SCOPED_TRACE(name);
        TestWorld world;
        eng::DeviceProfile::set(
            eng::DeviceProfile::LoadFile(content::DefaultContentDir() / "devices" / (name + ".json")));
        // The scene holds nothing but the ads object, so any classification comes from that
        // object's own start-up and not from a call in the test.
        world.engine().AddSceneToBuild("AdsOnly", [](eng::Scene& s) { InstallAdsObject(s); });
        world.LoadScene("AdsOnly");
        world.RunFrames(2);
        EXPECT_EQ(Current(), switches);
        // Exactly one readout over the two frames shows that the start-up does not classify again
        // on the second.
        EXPECT_EQ(world.log().Count("<================ Current Ads Settings ================>"), 1);
        EXPECT_TRUE(world.log().Contains("Defaul Device Json Settings {"));
    }
}

TEST(ShippedProfiles, TemplateHasSeveralVersionsAnyAndTheModelList) {
    TestWorld world;
    auto& t = eng::GameObject::Create("AdsSettings").AddComponent<AdsSettings>();
    ASSERT_TRUE(t.LoadEditorValues());
    std::set<AndroidOS> versions;
    // The set drops repeated versions, so the count below is of distinct ones. Any is among them,
    // which makes the minimum of 4 mean at least three real versions.
    for (const auto& e : t.deviceSettings.androidSettings) versions.insert(e.os);
    EXPECT_TRUE(versions.count(AndroidOS::Any));
    EXPECT_GE(versions.size(), 4u);
    EXPECT_TRUE(t.deviceSettings.allDevicesSettings && t.deviceSettings.lowEndDeviceSettings &&
                t.deviceSettings.limitadsettings && t.deviceSettings.lowMemorySettings);
    EXPECT_FALSE(t.lowEndDevices.Devices.empty());
    EXPECT_FALSE(t.LoadEditorValues("no_such_file.json"));
    EXPECT_TRUE(world.log().Contains("no_such_file.json not loaded", eng::LogLevel::Error));
    EXPECT_FALSE(t.deviceSettings.androidSettings.empty());  // a failed load keeps what was there
}

// Two kinds of odd value are kept apart: a battery number outside the range is accepted as
// unknown, while a wrong type, an unknown name or an impossible size refuses the whole document.
TEST(DeviceProfileDocument, AbsentMembersKeepDefaultsAndBadOnesAreRefused) {
    eng::DeviceProfileData p = eng::DeviceProfile::Parse(nlohmann::json::parse(
        R"({"operatingSystem":"Android OS 9.0","batteryLevel":1.5,"reachability":"none","installedPackages":["a.b"]})"));
    EXPECT_EQ(p.operatingSystem, "Android OS 9.0");
    EXPECT_EQ(p.systemMemorySize, eng::DeviceProfileData{}.systemMemorySize);
    EXPECT_LT(p.batteryLevel, 0);  // outside 0..1: the phone cannot tell
    EXPECT_EQ(p.reachability, eng::NetworkReachability::NotReachable);
    EXPECT_EQ(p.installedPackages, std::vector<std::string>{"a.b"});

    // The large memory size is 2 to the power of 32, one more than 32 unsigned bits can hold, so
    // it has to be refused instead of being cut down to 0.
    for (const char* bad : {R"([1])", R"({"systemMemorySize":"2048"})", R"({"systemMemorySize":4294967296})",
                            R"({"batteryLevel":"full"})", R"({"reachability":"5g"})",
                            R"({"screen":{"width":0}})", R"({"installedPackages":"a.b"})"}) {
        SCOPED_TRACE(bad);
        // Each text is valid JSON, so the exception comes from the profile reader. A typing error
        // in a literal would not pass unnoticed, since nlohmann's parse error is not a
        // std::runtime_error.
        EXPECT_THROW(eng::DeviceProfile::Parse(nlohmann::json::parse(bad)), std::runtime_error);
    }
    EXPECT_THROW(eng::DeviceProfile::LoadFile("/no/such/profile.json"), std::runtime_error);
}

TEST(DeviceProfileDocument, WithoutAProfileTheShippedDefaultIsUsed) {
    TestWorld world;
    // LoadFile only returns the data and does not make it the current profile, so the getters
    // below still have to find the default by themselves.
    auto shipped = eng::DeviceProfile::LoadFile(content::DefaultContentDir() / "devices" / "default.json");
    EXPECT_EQ(eng::DeviceProfile::operatingSystem(), shipped.operatingSystem);
    EXPECT_EQ(eng::DeviceProfile::systemMemorySize(), shipped.systemMemorySize);
}

}  // namespace
