// `towline play` as a tester runs it: the one result line, the exit codes, the table of --all,
// and a play that keeps off the player's own save.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/autopilot/ContentCopy.h"
#include "tests/support/TestWorld.h"

namespace {

// Runs the built program through a shell and judges it only by its exit code and what it prints.
// Towline fills a Ran for each run, and Lines cuts the output up where a test counts or picks
// lines. Across the tests, code 0 means the run met what was asked of it, 1 that an expectation or
// a script failed, and 2 that the choices on the command line were refused. Captured errors,
// scripts and saves go into the fixture's temporary folder.
struct Ran {
    // Stays -1 when the shell could not be started or did not exit normally; real exit codes run
    // from 0 to 255, so the two cannot be mixed up.
    int code = -1;
    std::string out, err;
};

struct PlayCommandTest : ::testing::Test {
    testing_support::TempDir dir;

    // The env text stands before the program name, where the shell reads `HOME=/x` as a setting
    // for this one command. Everything is passed unquoted, so one args string can hold several
    // arguments and is split at its spaces.
    Ran Towline(const std::string& args, const std::string& env = "") {
        // popen hands back only standard output, so errors are sent to a file. Each run overwrites
        // it, which is why the text is copied into the result before returning.
        const std::string errFile = (dir.path() / "stderr.txt").string();
        const std::string cmd = env + " " + TOWLINE_BIN + " " + args + " 2>" + errFile;
        Ran r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf;
        while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
        // Called after the output has been read to its end, since a program blocked on a full pipe
        // would never exit. pclose waits for the process, so the error file is complete when it is
        // opened below.
        int status = pclose(p);
        // pclose returns a wait status and not the exit code itself; on Linux an exit with 1
        // arrives as 256.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        // A final newline adds no empty entry: "a\nb\n" gives two lines. Blank lines in between do
        // count, so stray output shows up in the size checks.
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
};

TEST_F(PlayCommandTest, OneResultLineAndExitCodes) {
    // Matched against the whole line, so extra words fail it. The time must have exactly one
    // decimal, and coins may be negative.
    const std::regex line(R"(result: (win|fail) level=0 time=(\d+\.\d) coins=(-?\d+))");
    // Losing is not an error by itself: the same one-second timeout exits with 0 when nothing was
    // expected and with 1 under `--expect win`.
    struct Case {
        const char* args;
        const char* result;
        int code;
    } cases[] = {
        {"--level 0", "win", 0},
        {"--level 0 --expect win --seed 3", "win", 0},
        {"--level 0 --timeout 1", "fail", 0},
        {"--level 0 --timeout 1 --expect win", "fail", 1},
    };
    for (const Case& c : cases) {
        Ran r = Towline(std::string("play --mode career ") + c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out << r.err;
        std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 1u) << c.args << "\n" << r.out;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[0], m, line)) << lines[0];
        EXPECT_EQ(m[1], c.result) << c.args;
        if (std::string(c.result) == "win") {
            EXPECT_GE(std::stoi(m[3]), 250) << lines[0];
            EXPECT_EQ(r.err, "") << c.args;
        } else {
            // The limit is printed with one decimal, so `--timeout 1` reads as 1.0 s.
            EXPECT_NE(r.err.find("no end within 1.0 s"), std::string::npos) << r.err;
        }
    }
}

TEST_F(PlayCommandTest, PlaysInAScratchFolderUnlessGivenOne) {
    // No --data-dir: the player's data home stays untouched.
    const std::string home = (dir.path() / "home").string();
    // Both variables point below a folder that does not exist yet, so anything written to the
    // player's data home would create it and one exists check covers the two.
    Ran r = Towline("play --mode career --level 0", "HOME=" + home + " XDG_DATA_HOME=" + home + "/data");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(home)) << "a play made " << home;

    const std::string data = "--data-dir " + (dir.path() / "save").string();
    Ran played = Towline("play --mode career --level 0 " + data);
    ASSERT_EQ(played.code, 0) << played.err;
    std::smatch m;
    // The coins won are taken from the result line, so the save is compared with what this play
    // reported and not with a fixed amount.
    ASSERT_TRUE(std::regex_search(played.out, m, std::regex(R"(coins=(\d+))"))) << played.out;
    // A second process reads the folder, which shows that the coins and the unlocked level reached
    // the disk.
    Ran list = Towline("prefs list " + data);
    EXPECT_NE(list.out.find("PlayerCoins int " + m[1].str()), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("unlocklevels int 1"), std::string::npos) << list.out;
}

TEST_F(PlayCommandTest, AllLevelsMakeATableWhoseExitFollowsTheResults) {
    Ran r = Towline("play --mode career --all --expect win");
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 17u) << r.out;  // header, fifteen levels, the count
    EXPECT_EQ(lines[0].find("level"), 0u);
    for (const char* column : {"title", "result", "time", "par", "coins"})
        EXPECT_NE(lines[0].find(column), std::string::npos) << column;
    int won = 0;
    for (int level = 0; level < 15; ++level) {
        std::istringstream row(lines[std::size_t(level + 1)]);
        int n = -1;
        row >> n;
        EXPECT_EQ(n, level);
        const bool win = lines[std::size_t(level + 1)].find(" win ") != std::string::npos;
        won += win;
        // A level without a file may not win and must be named on the error output. The test thus
        // holds for any set of level files, as long as level 0 is there and won.
        const bool fileMissing =
            !std::filesystem::exists(std::filesystem::path(TOWLINE_CONTENT_DIR) / "levels" /
                                     ("level" + std::to_string(level) + ".json"));
        if (fileMissing) {
            EXPECT_FALSE(win) << level;
            EXPECT_NE(r.err.find("level " + std::to_string(level) + ": no level file"), std::string::npos)
                << level;
        }
    }
    EXPECT_NE(lines[1].find(" win "), std::string::npos) << lines[1];
    // The last line and the exit code must both follow the rows counted above: with 12 wins it
    // reads "won 12 of 15" and the code is 1.
    EXPECT_EQ(lines[16], "won " + std::to_string(won) + " of 15");
    EXPECT_EQ(r.code, won == 15 ? 0 : 1);
}

TEST_F(PlayCommandTest, EveryVehicleGetsAColumn) {
    Ran r = Towline("play --mode career --level 0 --vehicle all --expect win");
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;  // header, the level, the count
    for (const char* vehicle :
         {"PickupTruck", "OffroadJeep", "CargoTruck", "MonsterTruck", "HeavyHauler", "ArmyTank"})
        EXPECT_NE(lines[0].find(vehicle), std::string::npos) << vehicle << " in " << lines[0];
    // One row holds all six vehicles, each as a result followed by a time, such as "win 41.2". The
    // \s+ parts take up the column padding.
    const std::regex row(R"(0\s+First start(\s+(win|fail) \d+\.\d){6})");
    EXPECT_TRUE(std::regex_match(lines[1], row)) << lines[1];
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[2], m, std::regex(R"(won (\d) of 6)"))) << lines[2];
    const int won = std::stoi(m[1]);
    EXPECT_EQ(won, 6) << r.err;
    EXPECT_EQ(r.code, won == 6 ? 0 : 1);
}

TEST_F(PlayCommandTest, FreeRoamPrintsDoneAndAMissingMapIsAFail) {
    // Map 0 is replaced by the loop map and map 1 is removed, so the first run has something to
    // finish and the second has nothing to load.
    autopilot_test::ContentCopy data;
    data.Write("freeroam/map0.json", autopilot_test::kLoopMap);
    std::filesystem::remove(data.dir() / "freeroam" / "map1.json");
    Ran done = Towline("play --mode freeroam --map 0 --expect win");
    EXPECT_EQ(done.code, 0) << done.err;
    // Free roam ends in "done", which satisfies `--expect win`. The pattern covers the output up
    // to its newline, so it also proves that nothing else was printed.
    EXPECT_TRUE(std::regex_match(done.out, std::regex(R"(result: done map=0 time=\d+\.\d coins=0\n)")))
        << done.out;
    Ran missing = Towline("play --mode freeroam --map 1 --expect win");
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "result: fail map=1 time=0.0 coins=0\n");
    EXPECT_NE(missing.err.find("map 1: no map file"), std::string::npos) << missing.err;
}

// The game's steps are registered before the front end's in the binary: both holds must survive.
TEST_F(PlayCommandTest, TheBinaryKeepsBothFormsOfHold) {
    const std::string data = " --headless --data-dir " + (dir.path() / "save").string() + " --script ";
    const auto script = [&](const char* name, const char* text) {
        const std::string path = (dir.path() / name).string();
        // The temporary stream is closed at the end of this statement, so the script is fully
        // written before the program opens it.
        std::ofstream(path) << text;
        return path;
    };
    Ran key = Towline(data + script("key.towline", "hold space 1\nrelease space\nquit\n"));
    EXPECT_EQ(key.code, 0) << key.err;
    Ran pedal = Towline(data + script("pedal.towline", "hold brakebutton 1\nquit\n"));
    // The script enters no level, so no pedal is showing and the step has to fail. The wording of
    // the failure proves that the line was read as the pedal form and not as an input name with a
    // value.
    EXPECT_EQ(pedal.code, 1);
    EXPECT_NE(pedal.err.find("no on-screen control named 'brakebutton' is showing"), std::string::npos)
        << pedal.err;
}

TEST_F(PlayCommandTest, TheArenaPrintsItsResultLine) {
    const std::regex line(R"(result: (win|fail) time=(\d+\.\d) knocked_out=(\d+)/(\d+))");
    struct Case {
        const char* args;
        const char* result;
        int code;
    } cases[] = {
        {"--seed 5 --expect win", "win", 0},
        {"--seed 5 --seconds 3 --expect win", "fail", 1},
        {"--seed 5 --seconds 3 --intro", "fail", 0},
    };
    for (const Case& c : cases) {
        Ran r = Towline(std::string("play --mode arena ") + c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out << r.err;
        std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 1u) << c.args << "\n" << r.out;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[0], m, line)) << lines[0];
        EXPECT_EQ(m[1], c.result) << c.args;
        if (std::string(c.result) == "win") {
            // A win means everyone counted was knocked out, so the two numbers must agree, as in
            // 5/5.
            EXPECT_EQ(m[3], m[4]) << lines[0];
        }
    }
    Ran tank = Towline("play --mode arena --vehicle 5");
    // A vehicle the arena does not take is a refused choice and gives 2, unlike a lost fight under
    // `--expect win`, which gives 1.
    EXPECT_EQ(tank.code, 2);
    EXPECT_NE(tank.err.find("not one for the arena"), std::string::npos) << tank.err;
}

// Covers missing, contradictory and out-of-range choices; level 15 is the first past the fifteen
// levels 0 to 14. The absence of a result line shows that no play was reported for them.
TEST_F(PlayCommandTest, BadChoicesAreUsageErrors) {
    for (const char* args :
         {"play --mode career", "play --mode freeroam", "play --mode career --level 15",
          "play --mode career --level 0 --all", "play --mode career --level 0 --map 1",
          "play --mode freeroam --map 3", "play --mode arena --level 0",
          "play --mode career --level 0 --timeout 0", "play --mode career --level 0 --expect maybe",
          "play --mode career --level 0 --vehicle tank", "play --mode freeroam --map 0 --vehicle all"}) {
        Ran r = Towline(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out << r.err;
        EXPECT_EQ(r.out.find("result:"), std::string::npos) << args;
    }
}

}  // namespace
