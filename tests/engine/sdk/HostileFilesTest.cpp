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

// 50,000 arrays inside one another, about 100 KB: the file that used to end the game at start.
std::string Deep(std::size_t depth = 50000) {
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
    std::ofstream(deep) << Deep();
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
    std::ofstream(world.dataDir() / ads::ConsentInformation::kFileName) << Deep();
    EXPECT_EQ(ads::ConsentInformation::consentStatus(), ads::ConsentStatus::Unknown);
    EXPECT_FALSE(ads::ConsentInformation::userConsented());
    EXPECT_TRUE(world.log().Contains("consent store", LogLevel::Error));
}

}  // namespace
