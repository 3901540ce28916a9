// The towline binary end to end: scripted runs, stored state across two real runs, the prefs
// tool and the errors for bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestWorld.h"

namespace {

// Runs the built binary through the shell and judges it by its exit code and by the text it
// prints. Each test has its own temporary data folder, and a state that must survive is passed
// between runs through that folder alone. Scripts are written into the same folder and named on
// the command line. The exit codes keep three outcomes apart: 0 for a run that did what was asked,
// 1 for a script step that failed or a pref that is not set, and 2 for input or a store that is
// refused.
struct Result {
    int code = -1;
    std::string out;  // stdout and stderr together
};

// The environment variable wins over the path compiled in, so the same tests can be pointed at
// another build.
std::string Bin() {
    const char* b = std::getenv("TOWLINE_BIN");
    return b ? b : TOWLINE_BIN;
}

// The arguments reach the shell as written, so a caller must quote a value with spaces or special
// characters itself. The output is read to its end before pclose, which waits for the process and
// returns its status. The code stays -1 if the command could not be started or was ended by a
// signal, so a crash never matches an expected 0, 1 or 2.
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
    // The file name shows up in the binary's error messages, so tests that check those rely on it.
    // A second call with the same name replaces the first script. The stream is a temporary and
    // closes at the end of its statement, so the text is on disk before a run begins.
    std::string WriteScript(const std::string& text, const std::string& name = "s.towline") {
        auto path = dir.path() / name;
        std::ofstream(path) << text;
        return path.string();
    }
};

TEST_F(CommandLineTest, ScriptedSceneChainPassesAndItsStateSurvivesIntoTheNextRun) {
    // The same data folder serves all three runs; it is the only link between them.
    Result r = RunTowline("--headless " + dataDir() + " --script " + ScriptPath("scene_chain.towline"));
    ASSERT_EQ(r.code, 0) << r.out;
    Result list = RunTowline("prefs list " + dataDir());
    EXPECT_EQ(list.code, 0);
    EXPECT_NE(list.out.find("PlayerCoins int 777"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("SceneIndex string NightGamePlay"), std::string::npos) << list.out;

    // A second real run reads what the first stored.
    Result second = RunTowline("--headless " + dataDir() + " --script " +
                               WriteScript("expect pref PlayerCoins == 777\nquit\n"));
    // The script's expect step does the checking, so exit code 0 means that the value was read
    // back.
    EXPECT_EQ(second.code, 0) << second.out;
}

TEST_F(CommandLineTest, HeadlessRunLogsTheChainInOrder) {
    // Twelve seconds leave room for the start-up scene and the five second splash.
    Result r = RunTowline("--headless --seconds 12 --log " + dataDir());
    ASSERT_EQ(r.code, 0) << r.out;
    auto a = r.out.find("scene loaded: Startup (0)");
    auto b = r.out.find("scene loaded: SplashScene (1)");
    auto c = r.out.find("scene loaded: MainMenu (2)");
    ASSERT_NE(a, std::string::npos) << r.out;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // A missing line gives npos, the largest size_t, so b < c would hold even without the main
    // menu. This check closes that gap.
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
        {"--headless --seconds nan", "not a number of seconds"},
        {"--headless --seconds inf", "not a number of seconds"},
        {"--headless --screenshot-at nan x.png", "not a number of seconds"},
    };
    for (const Case& c : cases) {
        Result r = RunTowline(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

// Script values get the command line's checks, and a script that is not a readable file of a
// sane size is refused: each with exit 2 and the line, before anything runs.
TEST_F(CommandLineTest, BadScriptValuesAndFilesAreRefusedWithTheLine) {
    // Several values fit a wider type but not the one they are meant for. 4294967297 is 2^32 + 1
    // and would turn into 1 if cut to 32 bits, and 1e39 is a finite double but lies beyond the
    // largest float, about 3.4e38.
    const struct {
        std::string script;
        std::string says;
    } steps[] = {
        {"wait 0.1\nslider gearSlider nan\n", "v1.towline:2: expected: slider NAME VALUE (a finite number)"},
        {"hold Horizontal nan\n", "v2.towline:1: expected: hold INPUT VALUE"},
        {"hold Vertical inf\n", "v3.towline:1: expected: hold INPUT VALUE"},
        {"set pref X int 4294967297\n", "v4.towline:1: not a 32-bit integer: 4294967297"},
        {"set pref X float 1e39\n", "v5.towline:1: not a finite float: 1e39"},
        {"wait inf\n", "v6.towline:1: expected: wait SECONDS"},
        {"wait nan\n", "v7.towline:1: expected: wait SECONDS"},
        {"wait scene MainMenu timeout 1e300\n", "v8.towline:1: expected NAME [timeout SECONDS]"},
        {"teleport Player 0 1e300 0\n", "v9.towline:1: not a number: '1e300'"},
        {"press brakebutton nan\n", "v10.towline:1: expected: press NAME"},
    };
    int n = 0;
    for (const auto& c : steps) {
        // The files are numbered by their place in the table, and each expected message contains
        // that number. A row added in the middle shifts the names of all rows after it.
        const std::string file = WriteScript(c.script, "v" + std::to_string(++n) + ".towline");
        Result r = RunTowline("--headless " + dataDir() + " --script " + file);
        EXPECT_EQ(r.code, 2) << c.script << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.script << r.out;
    }
    // 1100000 characters are more than the limit of 1048576. The text itself is valid, one long
    // comment and a quit, so only its size can get it refused.
    const std::string huge = WriteScript(std::string(1100000, '#') + "\nquit\n", "huge.towline");
    const struct {
        std::string path;
        std::string says;
    } files[] = {{dir.path().string(), "is a folder, not a file"},
                 {"/dev/zero", "is not a regular file"},
                 {huge, "is larger than 1048576 bytes"}};
    // /dev/zero never ends, so a reader that tried to take it in whole would not come back with an
    // answer.
    for (const auto& f : files) {
        Result r = RunTowline("--headless " + dataDir() + " --script " + f.path);
        EXPECT_EQ(r.code, 2) << f.path << r.out;
        EXPECT_NE(r.out.find("cannot read script " + f.path + ": " + f.says), std::string::npos) << r.out;
    }
}

TEST_F(CommandLineTest, SecondsTakeFractions) {
    // A quarter of a second is enough for the first scene. A value cut to whole seconds would be
    // 0.
    Result r = RunTowline("--headless --seconds 0.25 --log " + dataDir());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("scene loaded: Startup (0)"), std::string::npos) << r.out;
}

// An unwritable save is not a new player: the tools and the game read the saved progress, and
// changes are refused with the real reason (as another user when the tests run as root).
TEST_F(CommandLineTest, AReadOnlyDataFolderKeepsTheProgressAndRefusesChanges) {
    // Stored while the folder can still be written; without this value the later reads would prove
    // nothing.
    ASSERT_EQ(RunTowline("prefs set PlayerCoins int 4200 " + dataDir()).code, 0);
    const std::string script = WriteScript("expect pref PlayerCoins == 4200\nquit\n", "ro.towline");
    // Root is not held back by permission bits, so under root the commands run as the unprivileged
    // user 65534.
    const std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // 0555 keeps the folder readable and open to enter but allows no new files in it, so the store
    // cannot put side files next to the database either.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0555));
    std::filesystem::permissions(dir.path() / "settings.db", std::filesystem::perms(0444));
    // Works like RunTowline, with the change of user put in front of the binary.
    auto run = [&](const std::string& args) {
        Result r;
        std::string cmd = as + Bin() + " " + args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        std::array<char, 4096> buf;
        while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    };
    const Result list = run("prefs list " + dataDir());
    const Result get = run("prefs get PlayerCoins " + dataDir());
    const Result set = run("prefs set PlayerCoins int 1 " + dataDir());
    const Result game = run("--headless --log " + dataDir() + " --script " + script);
    // All four commands have run by now. Write access returns before the first check, so the
    // folder can be removed whatever the checks find.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(dir.path() / "settings.db", std::filesystem::perms(0644));
    EXPECT_EQ(list.code, 0) << list.out;
    EXPECT_NE(list.out.find("PlayerCoins int 4200"), std::string::npos) << list.out;
    EXPECT_EQ(get.code, 0) << get.out;
    EXPECT_NE(get.out.find("4200"), std::string::npos) << get.out;
    // The tool was asked to change something and has to fail, while the game below plays on with
    // exit code 0 and only says that it will not save.
    EXPECT_EQ(set.code, 2) << set.out;
    EXPECT_NE(set.out.find("cannot change the stored state: cannot write"), std::string::npos) << set.out;
    EXPECT_EQ(game.code, 0) << game.out;
    EXPECT_NE(game.out.find("nothing will be saved this run"), std::string::npos) << game.out;
}

// A store that cannot be opened at all is an error, never an empty list or "not set".
TEST_F(CommandLineTest, AStoreThatCannotBeOpenedIsAnErrorForTheTools) {
    std::filesystem::create_directories(dir.path() / "settings.db");  // a folder where the file goes
    // Both actions only read. Exit code 2 keeps a store that will not open apart from a key that
    // is not set, which gives 1.
    for (const char* action : {"list", "get PlayerCoins"}) {
        const Result r = RunTowline(std::string("prefs ") + action + " " + dataDir());
        EXPECT_EQ(r.code, 2) << action << r.out;
        EXPECT_NE(r.out.find("cannot open " + (dir.path() / "settings.db").string()), std::string::npos)
            << r.out;
    }
}

// The ad network's behaviour comes from the file given: offline, every load the game makes is
// answered with the network error instead of the shipped file's fills and no-fills.
TEST_F(CommandLineTest, AdsConfigFileSetsTheNetworksBehaviour) {
    const auto config = dir.path() / "offline.json";
    std::ofstream(config) << R"({"offline": true})";
    // The same run without the option is the baseline. It must be free of the network error, or
    // finding that error later would say nothing about the file.
    Result shipped = RunTowline("--headless --seconds 8 --log " + dataDir());
    ASSERT_EQ(shipped.code, 0) << shipped.out;
    EXPECT_EQ(shipped.out.find("Network error."), std::string::npos) << shipped.out;
    Result offline =
        RunTowline("--headless --seconds 8 --log " + dataDir() + " --ads-config " + config.string());
    ASSERT_EQ(offline.code, 0) << offline.out;
    EXPECT_NE(offline.out.find("failed to load an ad with error"), std::string::npos) << offline.out;
    EXPECT_NE(offline.out.find("Network error."), std::string::npos) << offline.out;
    // A single no-fill would mean that a load was still answered from the shipped behaviour.
    EXPECT_EQ(offline.out.find("No fill."), std::string::npos) << offline.out;
}

TEST_F(CommandLineTest, PrefsSetGetAndReset) {
    // The double quotes are for the shell and make the value one argument. The apostrophe and the
    // semicolon have to come back unchanged, so the store must take the text as a value and not as
    // part of a statement.
    EXPECT_EQ(RunTowline("prefs set Name string \"O'Brien; DROP TABLE x\" " + dataDir()).code, 0);
    EXPECT_EQ(RunTowline("prefs set Heat float 42.5 " + dataDir()).code, 0);
    Result get = RunTowline("prefs get Name " + dataDir());
    // Compared whole, and with stderr mixed in, so get may print the value and a line end but no
    // other message.
    EXPECT_EQ(get.out, "O'Brien; DROP TABLE x\n");
    EXPECT_EQ(RunTowline("prefs get Heat " + dataDir()).out, "42.5\n");
    EXPECT_EQ(RunTowline("prefs get Missing " + dataDir()).code, 1);
    EXPECT_EQ(RunTowline("prefs reset --yes " + dataDir()).code, 0);
    // An empty output with every key gone, Name and Heat included.
    EXPECT_EQ(RunTowline("prefs list " + dataDir()).out, "");
}

}  // namespace
