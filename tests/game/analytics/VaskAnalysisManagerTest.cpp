// The analytics manager: start-up and its gate, consent, the event names, the guards around the
// SDK, and the remote-configuration values of the device documents.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/services/DeviceProfile.h"
#include "engine/services/Prefs.h"
#include "game/ads/AdConstants.h"
#include "game/analytics/AdsObjectSetup.h"
#include "game/analytics/RemoteConfigFetcher.h"
#include "game/analytics/VaskAnalysisManager.h"
#include "game/device/DeviceSettingsJson.h"
#include "game/device/DeviceSettingsManager.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

using eng::AnalyticsSdk;
using testing_support::TestWorld;
using AdType = AdKinds::AdType;
using BannerAdTypes = AdKinds::BannerAdTypes;

namespace {

// Exercises the analytics manager alone and then together with the device settings and the
// remote-configuration fetcher. Events go from the manager to the simulated SDK, whose record the
// tests read back. Start-up takes a few frames and ends by opening the `sendAnalytics` gate, which
// holds back ad and custom events but not level and mode events. Tests that need the gate either
// run those frames or set the flag by hand. Remote documents travel from the fetched entry to the
// device settings, and take effect only when the settings are applied.
struct VaskAnalysisManagerTest : ::testing::Test {
    TestWorld world;
    // Declared after `world`, because members are initialised in order and the object has to be
    // created in this test's world.
    eng::GameObject& adsObject = eng::GameObject::Create("AdsObject");

    // Left to each test, since one of them needs the object without a manager.
    VaskAnalysisManager& Add() { return adsObject.AddComponent<VaskAnalysisManager>(); }
    static std::vector<std::string> Sent() { return AnalyticsSdk::Get().eventNames(); }
};

TEST_F(VaskAnalysisManagerTest, LevelAndModeEventNames) {
    // No frames are run in this test, so the gate is still closed; level and mode events are sent
    // all the same.
    auto& m = Add();
    using Op = void (VaskAnalysisManager::*)(int, int, int);
    // Mode 1 names the event by `lvl` and mode 0 by `freelevel`, where 0 is offroad, 1 forest and
    // 2 desert. So (1, 7, 2) gives level_7 and (0, 7, 2) gives desert; the argument that is not
    // used has no effect. Level numbers go into the name unchanged, 0 included.
    struct Case {
        Op op;
        int mode, lvl, freelevel;
        const char* name;  // "" sends nothing
    } cases[] = {
        {&VaskAnalysisManager::LevelStart, 1, 7, 2, "levelstart_career_mode_level_7"},
        {&VaskAnalysisManager::LevelStart, 0, 7, 2, "levelstart_free_mode_desert"},
        {&VaskAnalysisManager::LevelStart, 2, 7, 0, ""},
        {&VaskAnalysisManager::LevelStart, 0, 7, 3, ""},
        {&VaskAnalysisManager::LevelStart, 0, 7, -1, ""},
        {&VaskAnalysisManager::LevelFailAnalytics, 1, 0, 0, "levelfail_career_mode_level_0"},
        {&VaskAnalysisManager::LevelFailAnalytics, 0, 3, 0, "levelfail_free_mode_offroad"},
        {&VaskAnalysisManager::Onpausepressed, 1, 14, 1, "pausepressed_career_mode_level_14"},
        {&VaskAnalysisManager::Onpausepressed, 0, 14, 1, "pausepressed_free_mode_forest"},
        {&VaskAnalysisManager::backToHome, 1, 2, 9, "back_home_career_mode_level_2"},
        {&VaskAnalysisManager::backToHome, 0, 2, 2, "back_home_free_mode_desert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mode) + std::to_string(c.freelevel));
        std::size_t before = Sent().size();
        // Cleared for each row, so that a name found in the log comes from this call.
        world.log().Clear();
        (m.*c.op)(c.mode, c.lvl, c.freelevel);
        if (*c.name) {
            ASSERT_EQ(Sent().size(), before + 1);
            EXPECT_EQ(Sent().back(), c.name);
            EXPECT_TRUE(world.log().Contains(c.name, eng::LogLevel::Info));
        } else {
            // An unknown mode, or a free-mode index outside 0 to 2 such as 3 or -1, sends nothing.
            EXPECT_EQ(Sent().size(), before);
        }
    }
    // Takes only a level, and the name is always the career one.
    m.LevelWinAnalytics(3);
    EXPECT_EQ(Sent().back(), "levelwin_career_mode_level_3");
    m.ModeSelectionAnalytics(0);
    EXPECT_EQ(Sent().back(), "free_mode_selected");
    std::size_t before = Sent().size();
    // Only modes 0 and 1 have a name; others are ignored.
    m.ModeSelectionAnalytics(5);
    EXPECT_EQ(Sent().size(), before);
}

TEST_F(VaskAnalysisManagerTest, AdEventNames) {
    const std::pair<AdType, const char*> ads[] = {{AdType::STATIC, "ad_static"},
                                                  {AdType::INTERSTITIAL, "ad_interstitial"},
                                                  {AdType::REWARDED, "ad_rewarded"},
                                                  {AdType::REWARDED_INTERSTITIAL, "ad_rewarded_interstitial"},
                                                  {AdType::NO_AD, "ad_no_reward"},
                                                  {AdType::OPEN_AD, "ad_app_open"},
                                                  {AdType::OPEN_AD_MAX, "ad_app_open_max"},
                                                  {AdType::INTERSTITIAL_LIMITED, "ad_limited_interstitial"}};
    // The name lookup is static, so no manager is created here.
    for (auto [type, name] : ads) EXPECT_EQ(VaskAnalysisManager::AdEventName(type), name);
    // The last two types have an empty name, which keeps them from being sent even when the gate
    // is open.
    const std::pair<BannerAdTypes, const char*> banners[] = {{BannerAdTypes::BANNER, "ad_banner"},
                                                             {BannerAdTypes::ADAPTIVE, "ad_adaptive_banner"},
                                                             {BannerAdTypes::NATIVE, "ad_native"},
                                                             {BannerAdTypes::IDLE_NATIVE, ""},
                                                             {BannerAdTypes::C_BANNER, ""}};
    for (auto [type, name] : banners) EXPECT_EQ(VaskAnalysisManager::AdEventName(type), name);
}

TEST_F(VaskAnalysisManagerTest, StartupOpensTheGateAFrameLaterAndOnlyGatedEventsWait) {
    auto& m = Add();
    int initialized = 0;
    // Subscribed before the first frame, so that the single announcement cannot be missed.
    m.OnFirebaseInitialized.Subscribe([&] { ++initialized; });
    world.RunFrames(1);  // first frame: the dependency check is asked for
    EXPECT_TRUE(world.log().Contains("Checking Dependencies"));
    EXPECT_FALSE(m.sendAnalytics);
    // This event and the custom one below meet the closed gate and are dropped, not kept for
    // later: the final list has neither "early" nor a second ad_app_open.
    m.AdAnalysis(AdType::OPEN_AD);
    m.SendCustomEvent("early");
    m.ModeSelectionAnalytics(1);  // not gated
    EXPECT_EQ(Sent(), std::vector<std::string>{"career_mode_selected"});

    world.RunFrames(3);
    EXPECT_TRUE(m.sendAnalytics);
    EXPECT_EQ(initialized, 1);
    EXPECT_TRUE(
        world.log().Contains("=================> Firebase Initialized Successfully =================>"));
    m.AdAnalysis(AdType::OPEN_AD);
    m.AdAnalysis(BannerAdTypes::NATIVE);
    // Has no event name, so nothing is sent for it and the list below ends with ad_native.
    m.AdAnalysis(BannerAdTypes::C_BANNER);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"career_mode_selected", "ad_app_open", "ad_native"}));
    EXPECT_FALSE(world.log().Contains("ad_app_open"));  // ad events write no log line
}

// The start-up takes the consent flow's kept answer, not the flag that the form was shown: a
// player who declined stays declined, and nothing is granted before an answer.
TEST_F(VaskAnalysisManagerTest, ConsentFollowsTheKeptConsentAnswer) {
    // The first two rows differ only in the form flag and both expect denied, which shows that the
    // flag alone grants nothing.
    const struct Case {
        const char* what;
        int formShown;  // "GoogleAppTracking"
        int answer;     // "AnalyticsConsent", -1: none kept
        eng::AnalyticsConsentStatus expected;
    } cases[] = {{"no answer yet", 0, -1, eng::AnalyticsConsentStatus::Denied},
                 {"form shown, answer not kept", 1, -1, eng::AnalyticsConsentStatus::Denied},
                 {"declined", 1, 0, eng::AnalyticsConsentStatus::Denied},
                 {"consented", 1, 1, eng::AnalyticsConsentStatus::Granted}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own world, so kept answers and consent calls from the previous case
        // do not carry over; the single consent call expected below relies on this.
        TestWorld run;
        eng::Prefs::setInt(keys::kGoogleAppTracking, c.formShown);
        // For -1 the key is left unset, which is different from storing a refusal as 0.
        if (c.answer >= 0) eng::Prefs::setInt(keys::kAnalyticsConsent, c.answer);
        eng::GameObject::Create("AdsObject").AddComponent<VaskAnalysisManager>();
        run.RunFrames(1);
        AnalyticsSdk& sdk = AnalyticsSdk::Get();
        // Consent is set once, already in the first frame.
        ASSERT_EQ(sdk.consentCalls().size(), 1u);
        using T = eng::AnalyticsConsentType;
        // Comparing vectors checks the order of the four types as well as their presence.
        EXPECT_EQ(sdk.consentCalls()[0],
                  (std::vector<T>{T::AdUserData, T::AnalyticsStorage, T::AdPersonalization, T::AdStorage}));
        ASSERT_EQ(sdk.consent().size(), 4u);
        // All four types get the same status; there is no partial consent.
        for (auto [type, status] : sdk.consent()) EXPECT_EQ(status, c.expected);
    }
}

TEST_F(VaskAnalysisManagerTest, FailedOrThrowingStartupKeepsTheGateClosedAndStillAnnounces) {
    struct Case {
        const char* what;
        AnalyticsSdk::Config config;
    } cases[] = {{"unavailable", {eng::DependencyStatus::UnavailableMissing, 1, 0, {}}},
                 {"consent throws", {eng::DependencyStatus::Available, 1, 0, {"SetConsent"}}},
                 {"app throws", {eng::DependencyStatus::Available, 1, 0, {"DefaultInstance"}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld run;
        // Set before the manager is added, so that its start-up runs into the failure.
        AnalyticsSdk::Get().Configure(c.config);
        auto& m = eng::GameObject::Create("AdsObject").AddComponent<VaskAnalysisManager>();
        int initialized = 0;
        m.OnFirebaseInitialized.Subscribe([&] { ++initialized; });
        run.RunFrames(5);
        EXPECT_FALSE(m.sendAnalytics);
        // The announcement marks the end of start-up, not its success. A subscriber has to look at
        // `sendAnalytics` to tell the two apart.
        EXPECT_EQ(initialized, 1);
        EXPECT_TRUE(
            run.log().Contains("=================> Firebase Initialization Failed =================>"));
        // A failed start-up is logged below error level, even when the SDK threw.
        EXPECT_EQ(run.log().CountLevel(eng::LogLevel::Error), 0);
    }
}

TEST_F(VaskAnalysisManagerTest, SdkFailuresStopAtTheAdGuardButReachLevelCallers) {
    auto& m = Add();
    // Opens the gate by hand; no frames run, so start-up plays no part in what follows.
    m.sendAnalytics = true;
    AnalyticsSdk::Get().Configure({eng::DependencyStatus::Available, 1, 0, {"LogEvent"}});
    // The guard inside the ad call catches the exception and logs it as an error, so showing an ad
    // cannot fail because of analytics.
    EXPECT_NO_THROW(m.AdAnalysis(AdType::REWARDED));
    EXPECT_TRUE(world.log().Contains("analytics SDK: LogEvent failed", eng::LogLevel::Error));
    EXPECT_NO_THROW(m.SendCustomEvent("custom", "n", 1));
    // Level events have no such guard: the exception reaches the caller, which must be ready for
    // it.
    EXPECT_THROW(m.LevelWinAnalytics(1), eng::AnalyticsSdkError);
}

TEST_F(VaskAnalysisManagerTest, CustomEventsCarryTheirParameter) {
    auto& m = Add();
    m.sendAnalytics = true;
    m.SendCustomEvent("e", std::string("10"), std::string("score"));  // value, then name
    // With a number the name comes first and the value second, the reverse of the two-string call
    // above.
    m.SendCustomEvent("i", "coins", 250);
    m.SendCustomEvent("f", "speed", 2.5f);
    m.SendCustomEvent("l", {{"a", std::string("b")}});
    m.SendCustomEvent("bare");
    const auto& ev = AnalyticsSdk::Get().events();
    // Stops the test here if an event is missing, before the indexing below would run past the
    // end.
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].name, "e");
    ASSERT_EQ(ev[0].parameters.size(), 1u);
    EXPECT_EQ(ev[0].parameters[0].name, "score");
    EXPECT_EQ(std::get<std::string>(ev[0].parameters[0].value), "10");
    // Integers are stored as 64-bit and floats as double; std::get throws if the parameter holds
    // another type.
    EXPECT_EQ(std::get<std::int64_t>(ev[1].parameters[0].value), 250);
    // 2.5 is exact in both float and double, so the widened value can be compared for equality.
    EXPECT_EQ(std::get<double>(ev[2].parameters[0].value), 2.5);
    EXPECT_EQ(ev[3].parameters[0].name, "a");
    EXPECT_TRUE(ev[4].parameters.empty());
}

TEST_F(VaskAnalysisManagerTest, ASecondManagerDestroysItsOwnObject) {
    auto& first = Add();
    eng::GameObject& other = eng::GameObject::Create("LaterAdsObject");
    other.AddComponent<VaskAnalysisManager>();
    // The whole object is marked at once, along with anything else on it, but it is only gone
    // after the next frame.
    EXPECT_TRUE(other.destroying());
    world.RunFrames(1);
    EXPECT_EQ(world.engine().FindByName("LaterAdsObject"), nullptr);
    // The first manager stays the shared instance; the later one must not replace it.
    EXPECT_EQ(VaskAnalysisManager::Instance(), &first);
}

TEST_F(VaskAnalysisManagerTest, InstanceIsNullLogsTheError) {
    // Nothing has called Add(), so there is no instance; the accessor returns null and logs
    // instead of throwing.
    EXPECT_EQ(VaskAnalysisManager::instance(), nullptr);
    EXPECT_TRUE(world.log().Contains(
        "VaskAnalysisManager instance is null. Make sure the instance is initialized before accessing it.",
        eng::LogLevel::Error));
}

// Places the device settings, the analytics manager and the fetcher on one object, on a phone
// whose profile is fixed beforehand. The profile is Android 11 with 8192 of system memory, which
// the default settings do not treat as low-end, so a change of that flag has to come from a
// document.
struct RemoteDataTest : ::testing::Test {
    TestWorld world;
    DeviceAnalyticsPieces pieces;

    RemoteDataTest() {
        eng::DeviceProfileData phone;
        phone.operatingSystem = "Android OS 11 / API-30";
        phone.systemMemorySize = 8192;
        phone.graphicsMemorySize = 4096;
        phone.batteryLevel = 0.9f;
        eng::DeviceProfile::set(phone);
        pieces = AddDeviceAndAnalytics(eng::GameObject::Create("AdsObject"));
    }
    // A document that makes every Android 11 phone low-end.
    static std::string LowEndDocument() {
        // The threshold of 100000 is far above the phone's 8192, so the low-memory branch applies
        // and sets lowEndDevice. The Android_11 entry matches the operating system given in the
        // constructor, and AdDelay 3 gives the tests a second value to look for.
        return R"({"platform":"Android","androidSettings":[{"os":"Android_11","deviceHardware":{
            "threshold_SystemMemory":100000,"onLowMemorySettings":{"lowEndDevice":true}}}],
            "lowEndDeviceSettings":{"AdDelay":3},"limitadsettings":{},"lowMemorySettings":{}})";
    }
};

TEST_F(RemoteDataTest, DefaultsAreRegisteredOnlyWithAWorkingCopy) {
    world.RunFrames(1);  // the facade has not started: no working copy
    EXPECT_TRUE(pieces.analysis->remote_Data.empty());

    TestWorld second;
    auto p = AddDeviceAndAnalytics(eng::GameObject::Create("AdsObject"));
    // Has to come before the first frame, when the manager registers its defaults from the working
    // copy this call makes.
    p.deviceSettings->ApplyDeviceSettings();  // what the facade's start-up does
    second.RunFrames(1);
    ASSERT_EQ(p.analysis->remote_Data.size(), 2u);
    const auto& device = *p.analysis->remote_Data[0];
    EXPECT_EQ(device.name, "Device_Settings");
    EXPECT_EQ(device.type, VaskAnalysisManager::DataType::JSON);
    // The registered default is the working copy written out as text, so a fetch without a new
    // value leaves the settings as they were.
    EXPECT_EQ(device.DefaultValue_Json, WriteEditorJson(p.deviceSettings->_adsSettings->deviceSettings));
    EXPECT_EQ(p.analysis->remote_Data[1]->name, "LowEndDevices");
    // The list entry and the named member are the same object, so a change made through one is
    // seen through the other.
    EXPECT_EQ(p.analysis->remote_Data[0], p.analysis->remote_adsSettings);
    EXPECT_TRUE(second.log().Contains("Defaul Device Json Settings {\"platform\":0"));
    EXPECT_TRUE(second.log().Contains("Defaul Low End Json Settings {\"Devices\":["));
}

TEST_F(RemoteDataTest, AFetchedDocumentWaitsForTheNextApply) {
    // Switched off so that the fetcher does not apply anything by itself; the test plays its part
    // by raising the event.
    pieces.fetcher->setEnabled(false);
    pieces.deviceSettings->ApplyDeviceSettings();
    world.RunFrames(1);
    ASSERT_FALSE(AdConstants::isLowEndDevice());
    auto& entry = *pieces.analysis->remote_adsSettings;
    // A fetched value arrives in the same field that held the default, so it is written before the
    // event is raised.
    entry.DefaultValue_Json = LowEndDocument();
    entry.onFetched.Raise(entry);
    EXPECT_EQ(pieces.deviceSettings->deviceSettingsJson, LowEndDocument());
    EXPECT_TRUE(world.log().Contains("<color=green><b>Android Ads Settings Fetched Sucessfully Data: "));
    // The handler has only stored the text; the flag changes with the apply that follows.
    EXPECT_FALSE(AdConstants::isLowEndDevice());
    pieces.deviceSettings->ApplyDeviceSettings();
    EXPECT_TRUE(AdConstants::isLowEndDevice());

    auto& list = *pieces.analysis->remote_LowEndDevices;
    list.DefaultValue_Json = R"({"Devices":["Phone X"]})";
    list.onFetched.Raise(list);
    EXPECT_TRUE(world.log().Contains(
        "Low End Devices Ads Settings Fetched Sucessfully Data: {\"Devices\":[\"Phone X\"]}"));
}

TEST_F(RemoteDataTest, TheFetcherAppliesADocumentFromTheRemoteFile) {
    auto file = world.dataDir() / "remote.json";
    // The key is the entry's registered name. The document is parsed first so that it is nested as
    // an object and not as a quoted string, and the temporary stream closes at the end of the
    // statement, so the file is complete before it is read.
    std::ofstream(file)
        << nlohmann::json{{"Device_Settings", nlohmann::json::parse(LowEndDocument())}}.dump();
    eng::RemoteConfig::Get().SetSourceFile(file);
    // Makes the working copy; without it no entries are registered and the fetched document has
    // nowhere to go.
    pieces.deviceSettings->ApplyDeviceSettings();
    EXPECT_FALSE(AdConstants::isLowEndDevice());
    world.RunFrames(4);
    EXPECT_TRUE(world.log().Contains("Android Ads Settings Fetched Sucessfully"));
    // Announced too, although the file holds only Device_Settings: a successful fetch raises the
    // event for both entries.
    EXPECT_TRUE(world.log().Contains("Low End Devices Ads Settings Fetched Sucessfully"));
    EXPECT_TRUE(world.log().Contains("Applying the fetched device settings"));
    EXPECT_TRUE(AdConstants::isLowEndDevice());
    // The 3 comes from the document's AdDelay, so the low-end settings were applied along with the
    // flag.
    EXPECT_EQ(AdConstants::adDelay(), 3);
}

TEST_F(RemoteDataTest, NoRemoteSourceMeansNoFetchIsAnnounced) {
    pieces.deviceSettings->ApplyDeviceSettings();
    world.RunFrames(4);
    // The fetch is still attempted once; without a source it raises no entry events, and so
    // nothing is applied again.
    EXPECT_EQ(eng::RemoteConfig::Get().fetchCount(), 1);
    EXPECT_FALSE(world.log().Contains("Fetched Sucessfully"));
    EXPECT_FALSE(world.log().Contains("Applying the fetched device settings"));
}

}  // namespace
