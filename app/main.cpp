// towline: the game, its tools and its automation front end.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AnalyticsCommand.h"
#include "app/DriveTest.h"
#include "app/GameApp.h"
#include "app/PlayCommand.h"
#include "app/PrefsCommand.h"
#include "app/ReplayCommand.h"
#include "app/ScriptSteps.h"
#include "app/ScriptValues.h"

namespace {

// Upper limit for the run's --seconds and --screenshot-at; far above the 86400 s that a single
// script step may ask for.
constexpr double kMaxRunSeconds = 1e9;

// Seconds as the scripts take them: a finite number, fractions included (CLI11's Range lets NaN
// through and, given whole bounds, refuses 19.9).
CLI::Validator FiniteSeconds() {
    // An empty text accepts the value, anything else is the error shown. The parsed number is
    // dropped, since CLI11 converts the word itself afterwards.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double v = 0;
            return app::ParseScriptNumber(text, 0, kMaxRunSeconds, v)
                       ? ""
                       : "not a number of seconds (0 to 1e9): " + text;
        },
        "SECONDS");
}

}  // namespace

// Binds the options to plain structs, parses once, then hands the structs to one Run function
// whose result is the exit code. CLI11 writes through references, so each struct has to be
// declared before its options and live until the parse is over. Bad arguments exit with 2.
int main(int argc, char** argv) {
    CLI::App cli{"Towline, an offroad truck game"};
    cli.name("towline");
    cli.fallthrough(true);  // the world options may follow a subcommand too

    app::WorldOptions world;
    app::RunOptions run;
    cli.add_option("--data-dir", world.dataDir,
                   "Folder of the stored game state (default: under XDG data home)");
    cli.add_option("--seed", world.seed, "Seed of the run's random generator");
    cli.add_flag("--log", world.log, "Echo the engine log to stderr");
    cli.add_option("--ads-config", world.adsConfig, "Ad network behaviour file (fill, latency, viewer)")
        ->check(CLI::ExistingFile);
    cli.add_flag("--ads-test-panel", world.adsTestPanel, "Open the ads debug panel at start (F9 toggles it)");
    cli.add_option("--device", world.device, "Device profile to run as (JSON, see content/data/devices)")
        ->check(CLI::ExistingFile);
    cli.add_option("--remote-config", world.remoteConfig,
                   "File the remote-config client fetches from (JSON object)")
        ->check(CLI::ExistingFile);
    cli.add_option("--quality", world.quality,
                   "Graphics level low, medium or high, stored as the player's choice")
        ->check(CLI::IsMember({"low", "medium", "high", "0", "1", "2"}, CLI::ignore_case));
    cli.add_option("--simulate-phone", world.simulatePhone,
                   "Lay the UI out in the safe area of a simulated phone, whatever the device profile says")
        ->check(CLI::IsMember({"iPhoneX", "iPhoneXsMax", "Pixel3XL_LSL", "Pixel3XL_LSR"}));
    cli.add_flag("--network", run.network, "Allow network requests in scripted and headless runs too");
    cli.add_flag("--headless", run.headless, "Run without a window, on null render and audio back ends");
    auto* frames =
        cli.add_option("--frames", run.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    auto* seconds = cli.add_option("--seconds", run.seconds, "Stop after this many seconds of frame clock")
                        ->check(FiniteSeconds());
    // One call bars the pair in both directions, so giving the two together is a parse error.
    frames->excludes(seconds);
    cli.add_option("--script", run.script, "Drive the game from an automation script");
    // Both values are kept as words because one is a number and the other a path. The vector stays
    // empty when the option is absent, and the number is checked after the parse.
    std::vector<std::string> shot;
    cli.add_option("--screenshot-at", shot,
                   "After SECONDS of play, write a PNG of the window to FILE and quit")
        ->expected(2)
        ->type_name("SECONDS FILE");

    app::PrefsArgs prefs;
    auto* prefsCmd = cli.add_subcommand("prefs", "Inspect and change the stored game state");
    prefsCmd->add_option("action", prefs.action, "list | get | set | reset")->required();
    prefsCmd->add_option("args", prefs.args, "KEY [TYPE VALUE]");
    prefsCmd->add_flag("--yes", prefs.yes, "Confirm a reset");

    app::AnalyticsArgs analytics;
    auto* analyticsCmd = cli.add_subcommand("analytics", "Print the recorded analytics events");
    analyticsCmd->add_option("--tail", analytics.tail, "Only the last N events")
        ->check(CLI::Range(0, 1000000000));

    app::DriveTestArgs driveTest;
    auto* driveCmd = cli.add_subcommand("drive-test", "Drive a truck over the test course, headless");
    driveCmd->add_option("--duration", driveTest.duration, "Seconds of game time at most")
        ->check(CLI::PositiveNumber);

    app::PlayArgs play;
    auto* playCmd =
        cli.add_subcommand("play", "Let the autopilot play a career level or drive a free-roam map");
    playCmd->add_option("--mode", play.mode, "career | freeroam | highway | arena")
        ->check(CLI::IsMember({"career", "freeroam", "highway", "arena"}));
    // Kept in a variable so that --all, which runs every level, can exclude it.
    auto* levelOpt =
        playCmd->add_option("--level", play.level, "Career level, 0 to 14")->check(CLI::Range(0, 14));
    playCmd->add_flag("--all", play.all, "Every career level in turn, as a table")->excludes(levelOpt);
    playCmd->add_option("--map", play.map, "Free-roam map: 0 offroad, 1 forest, 2 desert")
        ->check(CLI::Range(0, 2));
    // Text and not a number, because `all` is allowed too; it is turned into play.vehicle and
    // play.allVehicles after the parse.
    std::string playVehicle = "0";
    playCmd->add_option("--vehicle", playVehicle, "Catalogue index of the truck, or all (career)")
        ->check([](const std::string& v) {
            // At most five digits and nothing else, so the std::stoi below can neither throw nor
            // overflow: `12` passes, while `-1`, `1e3` and `123456` are refused. Whether the
            // catalogue has that index is not checked here.
            const bool index =
                !v.empty() && v.size() < 6 && v.find_first_not_of("0123456789") == std::string::npos;
            return index || v == "all" ? std::string() : "a catalogue index or all, not " + v;
        });
    playCmd->add_flag("--window", play.window, "Play in the window at the real pace");
    playCmd
        ->add_option("--expect", play.expect,
                     "Exit 1 unless every run ends so (a map's \"done\" counts as a win)")
        ->check(CLI::IsMember({"win", "fail", "done", "survive"}));
    playCmd->add_option("--timeout", play.timeout, "Seconds of game time a run may take")
        ->check(CLI::PositiveNumber);
    playCmd->add_flag("--night", play.night, "Highway and arena: the night scene");
    playCmd->add_flag("--intro", play.watchIntro, "Arena: watch the intro instead of skipping it");
    playCmd->add_flag("--trace", play.trace, "Highway: a line a second of the truck and the traffic near it");
    playCmd->add_option("--seconds", play.seconds, "Highway and arena: seconds of game time to play")
        ->check(CLI::PositiveNumber);
    // The subcommand's own options are matched before the parse falls through to the main ones:
    // `play --seed 5` sets play.seed, while `--seed 5 play` sets world.seed. The same goes for
    // --seconds and --screenshot-at.
    playCmd->add_option("--seed", play.seed, "Seed of the run's random generator");
    playCmd->add_option("--record", play.record, "A single run: write its replay to FILE");
    std::vector<std::string> playShot;
    playCmd->add_option("--screenshot-at", playShot, "With --window: at SECONDS of game time, write FILE")
        ->expected(2);

    app::ReplayArgs replay;
    // The file is only required here, not checked for existence; RunReplay refuses an unreadable
    // one with its own message and code.
    auto* replayCmd = cli.add_subcommand("replay", "Play a recorded run back and print how it ended");
    replayCmd->add_option("file", replay.file, "The replay file (.twrp)")->required();
    replayCmd->add_flag("--window", replay.window, "Play it in the window at the recorded pace");
    replayCmd
        ->add_option("--speed", replay.speed, "With --window: times the recorded pace (2 is twice as fast)")
        ->check(CLI::PositiveNumber);

    try {
        // The two help requests are thrown as exceptions derived from ParseError, so their
        // handlers have to stand before it. In another order, --help would print as an error and
        // exit with 2 instead of showing the help text.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "towline: %s\n", e.what());
        return 2;
    }

    // A subcommand converts to true when it was given on the command line. None is required, so
    // plain `towline` passes all these tests and reaches RunGame at the end.
    if (*prefsCmd) return app::RunPrefs(world, prefs);
    if (*driveCmd) return app::RunDriveTest(world, driveTest);
    if (*replayCmd) return app::RunReplay(world, replay);
    if (*playCmd) {
        play.allVehicles = playVehicle == "all";
        // The word `all` must not reach std::stoi, which would throw; the index is then left at 0
        // and allVehicles carries the choice.
        play.vehicle = play.allVehicles ? 0 : std::stoi(playVehicle);
        // The option takes exactly two values, so this size tells whether it was given.
        if (playShot.size() == 2) {
            char* end = nullptr;
            play.screenshotAt = std::strtod(playShot[0].c_str(), &end);
            if (playShot[0].empty() || *end != '\0' || *play.screenshotAt < 0) {
                std::fprintf(stderr, "towline play: --screenshot-at: not a number of seconds: %s\n",
                             playShot[0].c_str());
                return 2;
            }
            play.screenshotFile = playShot[1];
        }
        return app::RunPlay(world, play);
    }
    // Has to come before RunGame, which gets the script's path: a script that uses one of these
    // verbs is refused if it is read before they are registered. The commands above have returned
    // by now and take no script.
    app::RegisterGameScriptSteps();
    if (*analyticsCmd) return app::RunAnalytics(world, analytics);
    if (shot.size() == 2) {
        double at = 0;
        // Checked here and not by a validator, which would be applied to the file name as well.
        // The limits are those of --seconds, and a refusal exits with 2 like any other bad
        // argument.
        if (!app::ParseScriptNumber(shot[0], 0, kMaxRunSeconds, at)) {
            std::fprintf(stderr, "towline: --screenshot-at: not a number of seconds: %s\n", shot[0].c_str());
            return 2;
        }
        run.screenshotAt = at;
        run.screenshotFile = shot[1];
    }
    return app::RunGame(world, run);
}
