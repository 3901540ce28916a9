// The simulated analytics SDK and remote-config client: what lands in the file, when completions
// arrive, the configured failures, and what a kill leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/RemoteConfig.h"
#include "tests/support/TestWorld.h"

using namespace eng;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

// A last line without a newline is returned like the others, and a file that can't be opened gives
// an empty vector.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(AnalyticsSdk, EventsAreAppendedAsJsonLinesAndKeptInMemory) {
    TestWorld world;
    AnalyticsSdk& sdk = AnalyticsSdk::Get();
    // Consent is set before the first event because each line carries the consent in force, under
    // lower-case names, as checked below.
    sdk.SetConsent({{AnalyticsConsentType::AdUserData, AnalyticsConsentStatus::Granted},
                    {AnalyticsConsentType::AnalyticsStorage, AnalyticsConsentStatus::Denied}});
    sdk.LogEvent("plain");
    sdk.LogEvent("text", "map", "forest");
    sdk.LogEvent("count", "coins", 250);
    sdk.LogEvent("real", "speed", 1.5);
    sdk.LogEvent("list", {{"a", std::string("x")}, {"b", std::int64_t(2)}});

    // The file is read while the SDK is still alive, so an event has to be in the file once
    // LogEvent returns, not at shutdown.
    auto lines = Lines(world.dataDir() / AnalyticsSdk::kFileName);
    ASSERT_EQ(lines.size(), 5u);
    auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["event"], "plain");
    EXPECT_EQ(first["session"], sdk.sessionId());
    // The length checks the format without fixing the clock: 10 for the date, 1 for T, 12 for the
    // time with milliseconds and 1 for Z make 24.
    EXPECT_EQ(first["time"].get<std::string>().size(), 24u);  // 2026-01-02T03:04:05.678Z
    EXPECT_EQ(first["consent"],
              (nlohmann::json{{"ad_user_data", "granted"}, {"analytics_storage", "denied"}}));
    EXPECT_EQ(nlohmann::json::parse(lines[2])["parameters"][0],
              (nlohmann::json{{"name", "coins"}, {"value", 250}}));

    auto read = AnalyticsSdk::ReadFile(world.dataDir() / AnalyticsSdk::kFileName);
    ASSERT_EQ(read.size(), sdk.events().size());
    // std::get throws on the wrong alternative, so these lines check that the type of a value
    // survives the round trip as well as the value itself.
    EXPECT_EQ(std::get<std::string>(read[1].parameters[0].value), "forest");
    EXPECT_EQ(std::get<double>(read[3].parameters[0].value), 1.5);
    EXPECT_EQ(read[4].parameters.size(), 2u);
    EXPECT_EQ(sdk.eventNames(), (std::vector<std::string>{"plain", "text", "count", "real", "list"}));
}

TEST(AnalyticsSdk, ATornLineIsFencedOffAndSkippedByTheReader) {
    TempDir dir;
    auto file = dir.path() / AnalyticsSdk::kFileName;
    // The second line is cut off and has no newline, as a writer that died would leave it. The
    // temporary stream closes at the end of the statement, so the text is on disk before the SDK
    // opens the file.
    std::ofstream(file) << R"({"event":"whole"})"
                        << "\n"
                        << R"({"event":"cut sh)";
    AnalyticsSdk sdk(file);
    sdk.LogEvent("after");
    int skipped = -1;
    auto events = AnalyticsSdk::ReadFile(file, &skipped);
    // The fragment must be ended before the new event is written. Otherwise "after" would be glued
    // to it and both would be lost, leaving one event instead of two.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, "after");
    EXPECT_EQ(skipped, 1);
    // Lines of the wrong shape are skipped as well, not thrown on.
    std::ofstream(file, std::ios::app) << R"({"event":3})"
                                       << "\n"
                                       << R"({"event":"x","time":5})"
                                       << "\n";
    EXPECT_EQ(AnalyticsSdk::ReadFile(file, &skipped).size(), 2u);
    // The fragment plus the two lines just added. The count is set anew by each read: adding to
    // the earlier 1 would give 4.
    EXPECT_EQ(skipped, 3);
}

TEST(AnalyticsSdk, AKilledWriterLeavesOnlyWholeLines) {
    TempDir dir;
    auto file = dir.path() / AnalyticsSdk::kFileName;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AnalyticsSdk sdk(file);
        std::string big(1000, 'x');
        // A million payloads of 1000 bytes come to about 1 GB, so the child should still be
        // writing when the signal arrives.
        for (int i = 0; i < 1000000; ++i) sdk.LogEvent("spam", "payload", std::string_view(big));
        // _exit skips the destructors and exit handlers copied from the parent, so the child can't
        // clean up the shared folder or go on running tests.
        _exit(0);
    }
    // Kill it mid-stream, once it has written a few hundred lines.
    std::error_code ec;
    for (int waited = 0; waited < 10000; ++waited) {
        // On error, for instance before the file exists, file_size returns the largest value,
        // which would pass the size test. The check of ec, set by that same call, rules this out.
        // The loop gives up after 10000 sleeps of 1 ms, about 10 seconds.
        if (std::filesystem::file_size(file, ec) > 300 * 1024 && !ec) break;
        usleep(1000);
    }
    kill(child, SIGKILL);
    int status = 0;
    // Waiting reaps the child and makes sure that nothing is still writing when the file is read.
    waitpid(child, &status, 0);
    int skipped = -1;
    auto events = AnalyticsSdk::ReadFile(file, &skipped);
    // At least 307200 bytes were seen, so 200 lines is a loose bound: it holds while a line
    // averages under 1536 bytes, and the payload takes 1000 of them.
    EXPECT_GE(events.size(), 200u);
    // A kill that lands inside a write can tear the last line (the kernel stops a write at a page
    // boundary for a fatal signal); that tail is the only line allowed to be unreadable.
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(skipped, text.back() == '\n' ? 0 : 1);

    // The next writer closes the torn tail off, so every line it adds reads back.
    {
        AnalyticsSdk sdk(file);
        sdk.LogEvent("after", "n", std::int64_t(1));
    }
    int skippedAfter = -1;
    auto after = AnalyticsSdk::ReadFile(file, &skippedAfter);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back().name, "after");
    // An unchanged count shows that the torn tail stayed a line of its own and didn't swallow the
    // new event.
    EXPECT_EQ(skippedAfter, skipped);
}

TEST(AnalyticsSdk, DependencyAnswerComesInALaterFrame) {
    TestWorld world;
    AnalyticsSdk& sdk = AnalyticsSdk::Get();
    std::vector<DependencyStatus> answers;
    sdk.CheckAndFixDependenciesAsync([&](DependencyStatus s) { answers.push_back(s); });
    // The callback must not run inside the call, even when the answer needs no delay.
    EXPECT_TRUE(answers.empty());
    world.RunFrames(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], DependencyStatus::Available);

    sdk.Configure({DependencyStatus::UnavailableMissing, 1, 2.0, {}});
    sdk.CheckAndFixDependenciesAsync([&](DependencyStatus s) { answers.push_back(s); });
    // The configured delay is 2.0 seconds: at 1.9 there is still only the first answer, and at 2.1
    // the second has come.
    world.RunSeconds(1.9);
    EXPECT_EQ(answers.size(), 1u);
    world.RunSeconds(0.2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], DependencyStatus::UnavailableMissing);
}

TEST(AnalyticsSdk, ConfiguredCallsThrow) {
    TestWorld world;
    AnalyticsSdk& sdk = AnalyticsSdk::Get();
    // The last member lists the calls that throw, by method name. Others keep working, and "*"
    // stands for all of them.
    sdk.Configure({DependencyStatus::Available, 1, 0, {"LogEvent"}});
    EXPECT_THROW(sdk.LogEvent("x"), AnalyticsSdkError);
    EXPECT_NO_THROW(sdk.DefaultInstance());
    sdk.Configure({DependencyStatus::Available, 1, 0, {"*"}});
    EXPECT_THROW(sdk.SetConsent({}), AnalyticsSdkError);
    EXPECT_THROW(sdk.CheckAndFixDependenciesAsync({}), AnalyticsSdkError);
    // A LogEvent that throws must not leave its event in memory.
    EXPECT_TRUE(sdk.events().empty());
}

TEST(RemoteConfig, FetchReadsTheFileAndFallsBackToDefaults) {
    TestWorld world;
    RemoteConfig& rc = RemoteConfig::Get();
    rc.SetDefault("Device_Settings", "{}");
    rc.SetDefault("Other", "7");

    std::vector<FetchStatus> done;
    rc.FetchAsync([&](FetchStatus s) { done.push_back(s); });
    world.RunFrames(1);
    // No source file has been set yet, which is reported apart from a failed read. The defaults
    // still answer.
    ASSERT_EQ(done, std::vector<FetchStatus>{FetchStatus::NoSource});
    EXPECT_EQ(rc.GetValue("Other").source, RemoteValueSource::Default);
    // A key with neither a fetched value nor a default gives a Static value instead of an error.
    EXPECT_EQ(rc.GetValue("Unknown").source, RemoteValueSource::Static);

    auto file = world.dataDir() / "remote.json";
    // One key for each case: an object comes back as its JSON text, a string without its quotes,
    // and null as if the key were absent. "Off" has no default, so it ends up Static.
    std::ofstream(file) << R"({"Device_Settings":{"platform":"Android"},"Name":"text as it is","Off":null})";
    rc.SetSourceFile(file);
    rc.FetchAsync([&](FetchStatus s) { done.push_back(s); });
    EXPECT_EQ(done.size(), 1u);  // never inside the call
    world.RunFrames(1);
    ASSERT_EQ(done.back(), FetchStatus::Success);
    RemoteValue v = rc.GetValue("Device_Settings");
    EXPECT_EQ(v.source, RemoteValueSource::Remote);
    // Parsing before comparing keeps the test independent of the spacing in the returned text.
    EXPECT_EQ(nlohmann::json::parse(v.text), (nlohmann::json{{"platform", "Android"}}));
    EXPECT_EQ(rc.GetValue("Name").text, "text as it is");
    EXPECT_EQ(rc.GetValue("Off").source, RemoteValueSource::Static);
    // A successful fetch doesn't discard defaults: "Other" isn't in the file and still gives 7.
    EXPECT_EQ(rc.GetValue("Other").text, "7");

    // A broken file fails the fetch and keeps what was fetched before.
    std::ofstream(file) << R"({"Device_Settings": )";
    rc.FetchAsync([&](FetchStatus s) { done.push_back(s); });
    world.RunFrames(1);
    EXPECT_EQ(done.back(), FetchStatus::Failure);
    EXPECT_TRUE(world.log().Contains("Remote config fetch failed", LogLevel::Error));
    EXPECT_EQ(rc.GetValue("Device_Settings").source, RemoteValueSource::Remote);
}

}  // namespace
