// The towline binary end to end: scripted runs, stored state across two real runs, the prefs
// tool and the errors for bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/TestWorld.h"

namespace {

struct Result {
    int code = -1;
    std::string out;  // stdout and stderr together
};

std::string Bin() {
    const char* b = std::getenv("TOWLINE_BIN");
    return b ? b : TOWLINE_BIN;
}

Result RunTowline(const std::string& args) {
    Result r;
    std::string cmd = Bin() + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string ScriptPath(const char* name) {
    return std::string(TOWLINE_SOURCE_DIR) + "/tests/scenarios/scripts/" + name;
}

struct CommandLineTest : ::testing::Test {
    testing_support::TempDir dir;
    std::string dataDir() const { return "--data-dir " + dir.path().string(); }
    std::string WriteScript(const std::string& text) {
        auto path = dir.path() / "s.towline";
        std::ofstream(path) << text;
        return path.string();
    }
};

TEST_F(CommandLineTest, ScriptedSceneChainPassesAndItsStateSurvivesIntoTheNextRun) {
    Result r = RunTowline("--headless " + dataDir() + " --script " + ScriptPath("scene_chain.towline"));
    ASSERT_EQ(r.code, 0) << r.out;
    Result list = RunTowline("prefs list " + dataDir());
    EXPECT_EQ(list.code, 0);
    EXPECT_NE(list.out.find("PlayerCoins int 777"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("SceneIndex string NightGamePlay"), std::string::npos) << list.out;

    // A second real run reads what the first stored.
    Result second = RunTowline("--headless " + dataDir() + " --script " +
                               WriteScript("expect pref PlayerCoins == 777\nquit\n"));
    EXPECT_EQ(second.code, 0) << second.out;
}

TEST_F(CommandLineTest, HeadlessRunLogsTheChainInOrder) {
    Result r = RunTowline("--headless --seconds 12 --log " + dataDir());
    ASSERT_EQ(r.code, 0) << r.out;
    auto a = r.out.find("scene loaded: Startup (0)");
    auto b = r.out.find("scene loaded: SplashScene (1)");
    auto c = r.out.find("scene loaded: MainMenu (2)");
    ASSERT_NE(a, std::string::npos) << r.out;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(c, std::string::npos);
}

TEST_F(CommandLineTest, FailedStepExitsOneNamingTheLine) {
    std::string s =
        WriteScript("# comment\nwait scene SplashScene timeout 2\nexpect pref PlayerCoins > 5\nquit\n");
    Result r = RunTowline("--headless " + dataDir() + " --script " + s);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("s.towline:3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("PlayerCoins is 0"), std::string::npos) << r.out;

    Result click = RunTowline("--headless " + dataDir() + " --script " + WriteScript("click NoSuchButton\n"));
    EXPECT_EQ(click.code, 1);
    EXPECT_NE(click.out.find("no active, interactable button named 'NoSuchButton'"), std::string::npos);
}

TEST_F(CommandLineTest, BadInputGetsAOneLineErrorAndExitCodeTwo) {
    struct Case {
        std::string args;
        std::string says;
    };
    std::string unknownStep = WriteScript("wait scene MainMenu\njump around\n");
    const Case cases[] = {
        {"--no-such-option", "no-such-option"},
        {"--headless --script /nonexistent/x.towline", "cannot read script"},
        {"--headless --script " + unknownStep, "s.towline:2: unknown step 'jump'"},
        {"--headless --data-dir /proc/forbidden/here", "cannot create the data folder"},
        {"prefs reset " + dataDir(), "--yes"},
        {"--headless --ads-config /nonexistent/network.json " + dataDir(), "--ads-config"},
        {"prefs set Coins int twelve " + dataDir(), "not a 32-bit integer"},
    };
    for (const Case& c : cases) {
        Result r = RunTowline(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

// The ad network's behaviour comes from the file given: offline, every load the game makes is
// answered with the network error instead of the shipped file's fills and no-fills.
TEST_F(CommandLineTest, AdsConfigFileSetsTheNetworksBehaviour) {
    const auto config = dir.path() / "offline.json";
    std::ofstream(config) << R"({"offline": true})";
    Result shipped = RunTowline("--headless --seconds 8 --log " + dataDir());
    ASSERT_EQ(shipped.code, 0) << shipped.out;
    EXPECT_EQ(shipped.out.find("Network error."), std::string::npos) << shipped.out;
    Result offline =
        RunTowline("--headless --seconds 8 --log " + dataDir() + " --ads-config " + config.string());
    ASSERT_EQ(offline.code, 0) << offline.out;
    EXPECT_NE(offline.out.find("failed to load an ad with error"), std::string::npos) << offline.out;
    EXPECT_NE(offline.out.find("Network error."), std::string::npos) << offline.out;
    EXPECT_EQ(offline.out.find("No fill."), std::string::npos) << offline.out;
}

TEST_F(CommandLineTest, PrefsSetGetAndReset) {
    EXPECT_EQ(RunTowline("prefs set Name string \"O'Brien; DROP TABLE x\" " + dataDir()).code, 0);
    EXPECT_EQ(RunTowline("prefs set Heat float 42.5 " + dataDir()).code, 0);
    Result get = RunTowline("prefs get Name " + dataDir());
    EXPECT_EQ(get.out, "O'Brien; DROP TABLE x\n");
    EXPECT_EQ(RunTowline("prefs get Heat " + dataDir()).out, "42.5\n");
    EXPECT_EQ(RunTowline("prefs get Missing " + dataDir()).code, 1);
    EXPECT_EQ(RunTowline("prefs reset --yes " + dataDir()).code, 0);
    EXPECT_EQ(RunTowline("prefs list " + dataDir()).out, "");
}

}  // namespace
