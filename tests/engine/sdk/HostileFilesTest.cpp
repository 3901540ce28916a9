// Files from outside (a fetched config, an edited save folder, a tester's profile) can hold
// anything. Every reader refuses a document nested past its depth or larger than its cap with a
// one-line reason, and the game goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/JsonLimits.h"
#include "engine/core/Resources.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/ads/Consent.h"
#include "engine/services/DeviceProfile.h"
#include "tests/support/TestWorld.h"

using namespace eng;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

// Arrays inside one another: 50,000 (100 KB) ended a sanitized or debug build at start, 400,000
// (800 KB, still under the remote-config cap) an optimised one.
std::string Deep(std::size_t depth = 400000) {
    return "{\"Device_Settings\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST(JsonLimitsTest, CountsDepthOutsideStringsAndRefusesWithOneLine) {
    const struct {
        const char* text;
        int depth;
    } cases[] = {{"1", 0},
                 {"[]", 1},
                 {R"({"a":[{"b":[]}]})", 4},
                 {R"(["[[[[", "\"{{"])", 1},
                 {R"({"a":"\"}", "b":[[]]})", 3},
                 {"]]][[", 2}};
    for (const auto& c : cases) EXPECT_EQ(JsonNestingDepth(c.text), c.depth) << c.text;

    const JsonLimits limits{64, 3};
    EXPECT_EQ(ParseLimitedJson("[[[1]]]", limits), nlohmann::json::parse("[[[1]]]"));
    for (const auto& [text, reason] : std::initializer_list<std::pair<std::string, std::string>>{
             {"[[[[1]]]]", "nested deeper than 3 levels"},
             {"[" + std::string(70, ' ') + "]", "larger than 64 bytes"},
             {"{\"a\":\n", "not valid JSON"}}) {
        try {
            ParseLimitedJson(text, limits);
            ADD_FAILURE() << text << " was accepted";
        } catch (const JsonLimitError& ex) {
            EXPECT_THAT(ex.what(), testing::HasSubstr(reason));
            EXPECT_EQ(std::string(ex.what()).find('\n'), std::string::npos) << ex.what();
        }
    }
}

TEST(JsonLimitsTest, ReadsOnlyRegularFilesWithinTheCap) {
    TempDir dir;
    std::ofstream(dir.path() / "small.json") << "[1]";
    std::ofstream(dir.path() / "big.json") << std::string(100, ' ') << "[1]";
    EXPECT_EQ(ReadLimitedFile(dir.path() / "small.json", 10), "[1]");
    const struct {
        std::filesystem::path file;
        const char* reason;
    } cases[] = {{dir.path() / "big.json", "is larger than 10 bytes"},
                 {dir.path(), "is a folder, not a file"},
                 {"/dev/zero", "is not a regular file"},
                 {dir.path() / "absent.json", "cannot read the file"}};
    for (const auto& c : cases) {
        try {
            ReadLimitedFile(c.file, 10);
            ADD_FAILURE() << c.file << " was read";
        } catch (const JsonLimitError& ex) {
            EXPECT_THAT(ex.what(), testing::HasSubstr(c.reason)) << c.file;
        }
    }
}

TEST(HostileFilesTest, ADeepRemoteConfigFailsTheFetchAndKeepsTheDefaults) {
    TestWorld world;
    RemoteConfig& rc = RemoteConfig::Get();
    rc.SetDefault("Device_Settings", "{}");
    const auto file = world.dataDir() / "remote.json";
    std::ofstream(file) << Deep();
    std::vector<FetchStatus> done;
    rc.SetSourceFile(file);
    rc.FetchAsync([&](FetchStatus s) { done.push_back(s); });
    world.RunFrames(2);
    ASSERT_EQ(done, std::vector<FetchStatus>{FetchStatus::Failure});
    EXPECT_TRUE(world.log().Contains(
        "Remote config fetch failed: " + file.string() + ": nested deeper than 16", LogLevel::Error));
    EXPECT_EQ(rc.GetValue("Device_Settings").source, RemoteValueSource::Default);
}

TEST(HostileFilesTest, TheOtherReadersRefuseDeepAndHugeFiles) {
    TestWorld world;
    TempDir dir;
    const auto deep = dir.path() / "deep.json";
    std::ofstream(deep) << Deep(50000);
    const auto huge = dir.path() / "huge.json";
    std::ofstream(huge) << "{\"name\": \"" << std::string(DeviceProfile::kMaxFileBytes, 'x') << "\"}";

    for (const auto& file : {deep, huge})
        EXPECT_THROW(DeviceProfile::LoadFile(file), std::runtime_error) << file;

    // A content document (level and map files, the catalogue) too.
    const ResourceStore content(dir.path());
    EXPECT_THROW(content.ReadDocument("deep.json"), JsonLimitError);

    // The analytics file: a deep line is one unreadable line, the events around it stay.
    const std::string event = R"({"event":"levelstart","session":"s","parameters":[]})";
    int skipped = 0;
    auto events =
        ReadAnalyticsText(event + "\n" + Deep(200) + "\n" + std::string(70000, ' ') + "\n" + event, &skipped);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(skipped, 2);

    // A consent file that is not ours reads as no answer.
    std::ofstream(world.dataDir() / ads::ConsentInformation::kFileName) << Deep(50000);
    EXPECT_EQ(ads::ConsentInformation::consentStatus(), ads::ConsentStatus::Unknown);
    EXPECT_FALSE(ads::ConsentInformation::userConsented());
    EXPECT_TRUE(world.log().Contains("consent store", LogLevel::Error));
}

// A profile describes a phone: its screen is at most 16384 pixels a side and its safe area lies
// on that screen. Anything else is refused with the member named.
TEST(HostileFilesTest, ADeviceProfileOutOfRangeIsRefused) {
    const struct {
        const char* doc;
        const char* reason;
    } cases[] = {
        {R"({"screen": {"width": 2147483647, "height": 720}})", "\"width\" is out of range (1 to 16384)"},
        {R"({"screen": {"width": 1280, "height": 0}})", "\"height\" is out of range"},
        {R"({"screen": {"width": 18446744073709551615, "height": 720}})", "\"width\" is out of range"},
        {R"({"screen": {"width": 1280.5, "height": 720}})", "\"width\" is not a whole number"},
        {R"({"safeArea": {"x": 1e308}})", "\"safeArea.x\" is off the screen (0 to 1280)"},
        {R"({"safeArea": {"width": -4}})", "\"safeArea.width\" is off the screen"},
        {R"({"safeArea": {"x": 100, "width": 1280}})", "the safe area reaches past the screen"},
        {R"({"screen": {"width": 800, "height": 600}, "safeArea": {"y": 700}})",
         "\"safeArea.y\" is off the screen (0 to 600)"},
        {R"({"systemMemorySize": 1e10})", "\"systemMemorySize\" is not a whole number"},
    };
    for (const auto& c : cases) {
        try {
            DeviceProfile::ParseText(c.doc);
            ADD_FAILURE() << c.doc << " was accepted";
        } catch (const std::runtime_error& ex) {
            EXPECT_THAT(ex.what(), testing::HasSubstr(c.reason)) << c.doc;
        }
    }
    const DeviceProfileData edge = DeviceProfile::ParseText(
        R"({"screen": {"width": 16384, "height": 1}, "safeArea": {"x": 0, "y": 0, "width": 16384, "height": 1}})");
    EXPECT_EQ(edge.screenWidth, 16384);
    EXPECT_EQ(edge.safeAreaWidth, 16384.0f);
}

}  // namespace
