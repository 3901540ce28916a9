/*
 * Runs the game under the autopilot and turns how it went into printed lines and an exit code.
 * RunPlay checks the arguments and picks a path; the runs themselves go through PlayInFront, which
 * builds the data folder, engine and renderer, hands a frame step to the play, then closes
 * everything in a fixed order. Outcomes come back through variables the play callbacks capture by
 * reference. The exit code is 2 for refused arguments or a single run that could not be set up, 1
 * when --expect was not met, and 0 otherwise.
 */
#include "app/PlayCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ArenaPlay.h"
#include "app/HighwayPlay.h"
#include "content/autopilot/AutopilotRun.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/WindowSystem.h"
#include "engine/services/Application.h"
#include "game/shell/KDX_PlayerVehicles.h"

namespace app {

namespace {

// A data folder of its own for a run that was given none, so a play never touches a real save.
class ScratchData {
public:
    // Works on its own copy of the options. When the caller named a data folder, dir_ stays empty,
    // and that is what tells the destructor to leave the folder alone.
    explicit ScratchData(const WorldOptions& world) : world_(world) {
        if (!world_.dataDir.empty()) return;
        // mkdtemp replaces the six X characters in place, so it needs this writable string, which
        // afterwards holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "towline-play-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch data folder");
        dir_ = pattern;
        world_.dataDir = dir_.string();
    }
    ~ScratchData() {
        // The error_code form of remove_all reports a failed removal here instead of throwing out
        // of a destructor.
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    const WorldOptions& world() const { return world_; }

private:
    WorldOptions world_;
    std::filesystem::path dir_;
};

// The defaults describe a headless run, so OpenFront can return an untouched Front when there is
// no window.
struct Front {
    bool windowed = false;
    content::FrameStep step = content::HeadlessFrames();
};

// The window paces frames on the real clock; headless runs step the fixed clock flat out.
Front OpenFront(eng::Engine& engine, bool window) {
    Front f;
    // Headless is set before the window is tried and cleared only once the window system is in the
    // engine, so a failed creation leaves the headless state in force.
    eng::Application::setHeadless(true);
    std::string why;
    // Null means either that no window was asked for or that creation failed; only the second case
    // prints a reason. Both go on headless.
    std::unique_ptr<eng::WindowSystem> w = window ? eng::WindowSystem::Create(engine, {}, why) : nullptr;
    if (!w) {
        if (window) std::fprintf(stderr, "towline play: %s; playing headless\n", why.c_str());
        engine.AddSystem<eng::RenderSystem>(std::make_unique<eng::RenderSystem>());  // the null back end
        return f;
    }
    engine.AddSystem<eng::RenderSystem>(std::move(w));
    eng::Application::setHeadless(false);
    f.windowed = true;
    using Clock = std::chrono::steady_clock;
    // Held by shared pointer because the step gets copied: PlayInFront wraps one copy for the
    // screenshot and later calls the original, and both must go on from the same last frame time.
    auto last = std::make_shared<Clock::time_point>(Clock::now());
    auto first = std::make_shared<bool>(true);
    f.step = [last, first](eng::Engine& e) {
        Clock::time_point begin = Clock::now();
        // The first frame gets the fixed kPlayFrame, since the time measured since this function
        // ran would include loading the scene. Later frames measure from the start of one to the
        // start of the next, so the sleep below is part of dt.
        double dt = *first ? content::kPlayFrame : std::chrono::duration<double>(begin - *last).count();
        *first = false;
        *last = begin;
        e.Frame(dt);
        // The deadline counts from the frame's start, so the time spent in Frame shortens the
        // wait. A frame that took longer than kPlayFrame does not wait, and the next dt is larger
        // by the overrun.
        std::this_thread::sleep_until(begin + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(content::kPlayFrame)));
        return !e.quitRequested();
    };
    return f;
}

// Copies a run's replay out of the (scratch) data folder to where --record asked.
void KeepRecording(const std::string& from, const std::string& to) {
    if (to.empty()) return;
    std::error_code ec;
    // An empty source skips the copy and leaves ec clear, so the message then has no cause after
    // it. A failed copy is only reported; it does not change the run's result or exit code.
    if (from.empty() ||
        !std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec))
        std::fprintf(stderr, "towline play: the replay could not be written to %s%s\n", to.c_str(),
                     ec ? (": " + ec.message()).c_str() : "");
}

// Both a lost run and a run that threw carry the result "fail"; setupFailed is what tells them
// apart.
struct Played {
    content::PlayOutcome outcome;
    bool setupFailed = false;
};

// Wraps a frame step so that the window writes a screenshot once `at` seconds of game time pass;
// `requested` tells whether it has been asked for.
content::FrameStep WithScreenshot(content::FrameStep step, double at, std::string file,
                                  std::shared_ptr<bool> requested) {
    return [step = std::move(step), at, file = std::move(file), requested](eng::Engine& e) {
        // The flag takes the value RequestScreenshot returns, so a refused request is tried again
        // on the next frame, and an accepted one is not repeated.
        if (!*requested && e.time().time >= at) {
            if (auto* rs = e.GetSystem<eng::RenderSystem>()) *requested = rs->RequestScreenshot(file);
        }
        return step(e);
    };
}

// One run of the game: a scratch data folder, the game's engine, the window (when asked for and
// `contentFile`, if given, exists) or headless frames, the screenshot if asked for, and everything
// closed again in order once `play` returns. Errors are thrown to the caller.
void PlayInFront(const WorldOptions& world, const PlayArgs& args, const std::filesystem::path& contentFile,
                 const std::function<void(eng::Engine&, const content::FrameStep&)>& play) {
    // Declared before the engine so that it is destroyed after it, also when an exception unwinds:
    // the folder has to outlast the engine that uses it.
    ScratchData data(world);
    std::unique_ptr<eng::Engine> engine = CreateGameEngine(data.world());
    // No window for a run that has nothing to show.
    const bool something =
        contentFile.empty() || std::filesystem::exists(engine->resources().contentDir() / contentFile);
    // An empty contentFile, as the highway and arena pass, counts as something to show. A level
    // whose file does not exist runs headless even with --window.
    Front front = OpenFront(*engine, args.window && something);
    // A copy, so front.step stays unwrapped for the extra frames after the run.
    content::FrameStep step = front.step;
    auto requested = std::make_shared<bool>(false);
    // Without a window a requested screenshot is dropped and the run goes on as usual.
    const bool shot = args.screenshotAt && front.windowed;
    if (shot) step = WithScreenshot(std::move(step), *args.screenshotAt, args.screenshotFile, requested);
    play(*engine, step);
    if (shot) {
        // A run that ended before the picture's time shows how it ended; either way the picture
        // is written before the window goes.
        auto* rs = engine->GetSystem<eng::RenderSystem>();
        if (!*requested && rs) *requested = rs->RequestScreenshot(args.screenshotFile);
        // Gives a pending picture up to five more frames to be written and stops as soon as it is
        // done. The limit keeps a picture that never completes from holding the run open.
        for (int i = 0; i < 5 && rs && rs->screenshotPending(); ++i) front.step(*engine);
    }
    // The engine owns the window system, so it must be destroyed before the platform is shut down.
    // The audio back end is detached while the engine still exists.
    engine->Quit();
    eng::AudioSource::setBackend(nullptr);
    engine.reset();
    if (front.windowed) eng::ShutdownPlatform();
}

// Turns any standard exception into a "fail" outcome with its message, so one level that cannot
// start does not stop the rest of a table.
Played PlayOne(const WorldOptions& given, const PlayArgs& args, bool career, int index, int vehicle) {
    Played p;
    try {
        // Career level 3 gives "levels/level3.json", free-roam map 1 gives "freeroam/map1.json".
        // The path is used only to decide whether a window is worth opening.
        const std::filesystem::path file = career ? "levels/level" + std::to_string(index) + ".json"
                                                  : "freeroam/map" + std::to_string(index) + ".json";
        PlayInFront(given, args, file, [&](eng::Engine& engine, const content::FrameStep& step) {
            p.outcome = career ? content::PlayCareerLevel(engine, index, vehicle, args.timeout, step)
                               : content::PlayFreeRoamMap(engine, index, vehicle, args.timeout, step);
            // Has to happen inside the callback: once PlayInFront returns, a scratch folder and
            // the replay in it are gone.
            KeepRecording(p.outcome.replayFile, args.record);
        });
    } catch (const std::exception& ex) {
        p.setupFailed = true;
        p.outcome.result = "fail";
        p.outcome.reason = ex.what();
    }
    return p;
}

void ReportReason(const char* what, int index, const content::PlayOutcome& o) {
    if (!o.reason.empty()) std::fprintf(stderr, "towline play: %s %d: %s\n", what, index, o.reason.c_str());
}

// The condition reads as (no --expect, or all as expected), so without --expect even a failed run
// exits with 0.
int ExitFor(const PlayArgs& args, bool allAsExpected) {
    return args.expect.empty() || allAsExpected ? 0 : 1;
}

// Each level gets a new engine through PlayOne and, unless a data folder was given, a new scratch
// folder, so progress from one level does not reach the next.
int PlayAll(const WorldOptions& world, const PlayArgs& args) {
    std::printf("%-5s  %-24s  %-6s  %8s  %6s  %6s\n", "level", "title", "result", "time", "par", "coins");
    int won = 0;
    bool expected = true;
    for (int level = 0; level < kCareerLevels; ++level) {
        Played p = PlayOne(world, args, true, level, args.vehicle);
        const content::PlayOutcome& o = p.outcome;
        std::string title = o.title.empty() ? "-" : o.title;
        // Keeps the column at 24 bytes: a title of 30 is cut to its first 21 plus three dots.
        if (title.size() > 24) title = title.substr(0, 21) + "...";
        // Rounds to the nearest second by adding a half before the cast: 41.6 becomes 42.1 and
        // prints 42. A par time of zero or less prints as a dash.
        std::string par = o.parTime > 0 ? std::to_string(int(o.parTime + 0.5f)) : "-";
        std::printf("%-5d  %-24s  %-6s  %8.1f  %6s  %6d\n", level, title.c_str(), o.result.c_str(), o.time,
                    par.c_str(), o.coins);
        std::fflush(stdout);
        ReportReason("level", level, o);
        if (o.result == "win") ++won;
        // Once cleared it stays cleared, so a single level with another result decides the exit
        // code.
        if (!args.expect.empty() && o.result != args.expect) expected = false;
    }
    std::printf("won %d of %d\n", won, kCareerLevels);
    return ExitFor(args, expected);
}

int PlayHighwayRun(const WorldOptions& given, const PlayArgs& args) {
    if (args.seconds <= 0) {
        std::fprintf(stderr, "towline play: --seconds must be positive\n");
        return 2;
    }
    if (!args.expect.empty() && args.expect != "survive") {
        std::fprintf(stderr, "towline play: the highway expects survive, not %s\n", args.expect.c_str());
        return 2;
    }
    if (args.level || args.all || args.map || args.allVehicles) {
        std::fprintf(stderr,
                     "towline play: --level, --all, --map and --vehicle all are not for --mode highway\n");
        return 2;
    }
    HighwayOutcome o;
    try {
        WorldOptions withSeed = given;
        // Replaces the global seed in a local copy; the caller's options stay as they were.
        if (args.seed) withSeed.seed = *args.seed;
        PlayInFront(withSeed, args, {}, [&](eng::Engine& engine, const content::FrameStep& step) {
            o = PlayHighway(engine, args.night, args.vehicle, args.seconds, step,
                            args.trace ? stderr : nullptr);
            KeepRecording(o.replayFile, args.record);
        });
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "towline play: %s\n", ex.what());
        return 2;
    }
    // A reason here means exit code 2 and no result line, unlike the career and map runs, which
    // print their result and then the reason.
    if (!o.reason.empty()) {
        std::fprintf(stderr, "towline play: %s\n", o.reason.c_str());
        return 2;
    }
    std::printf("%s\n", DescribeHighway(o).c_str());
    std::fflush(stdout);
    // The option's word is "survive" while the outcome says "survived", so the two cannot simply
    // be compared with each other.
    return args.expect == "survive" && o.result != "survived" ? 1 : 0;
}

int PlayArenaRun(const WorldOptions& given, const PlayArgs& args) {
    if (args.seconds <= 0) {
        std::fprintf(stderr, "towline play: --seconds must be positive\n");
        return 2;
    }
    if (!args.expect.empty() && args.expect != "win" && args.expect != "fail") {
        std::fprintf(stderr, "towline play: the arena expects win or fail, not %s\n", args.expect.c_str());
        return 2;
    }
    if (args.level || args.all || args.map || args.allVehicles) {
        std::fprintf(stderr,
                     "towline play: --level, --all, --map and --vehicle all are not for --mode arena\n");
        return 2;
    }
    ArenaOutcome o;
    try {
        WorldOptions withSeed = given;
        if (args.seed) withSeed.seed = *args.seed;
        PlayInFront(withSeed, args, {}, [&](eng::Engine& engine, const content::FrameStep& step) {
            ArenaRun run;
            run.night = args.night;
            run.vehicle = args.vehicle;
            // With a window and a screenshot time the smaller of the two wins: 120 seconds and a
            // picture at 30 stop the match at 30. A picture at 200 leaves 120, and PlayInFront
            // then asks for it after the match.
            run.seconds = args.seconds;
            // A picture of the match ends it: the arena's rounds run on for minutes otherwise.
            if (args.screenshotAt && args.window) run.seconds = std::min(run.seconds, *args.screenshotAt);
            run.skipIntro = !args.watchIntro;
            o = PlayArena(engine, run, step);
            KeepRecording(o.replayFile, args.record);
        });
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "towline play: %s\n", ex.what());
        return 2;
    }
    if (!o.reason.empty()) {
        std::fprintf(stderr, "towline play: %s\n", o.reason.c_str());
        return 2;
    }
    std::printf("%s\n", DescribeArena(o).c_str());
    std::fflush(stdout);
    return !args.expect.empty() && o.result != args.expect ? 1 : 0;
}

// The catalogue's vehicle names, from an engine of the game's own.
std::vector<std::string> VehicleNames(const WorldOptions& given) {
    ScratchData data(given);
    std::unique_ptr<eng::Engine> engine = CreateGameEngine(data.world());
    // The names are copied out, so they outlive the engine. Their order is the catalogue's, and
    // PlayEveryVehicle uses the position in this list as the vehicle index.
    std::vector<std::string> names;
    if (const KDX_PlayerVehicles* catalogue = KDX_PlayerVehicles::Instance())
        for (const KDX_PlayerVehicles::Vehicles& v : catalogue->vehicles) names.push_back(v.prefabName);
    engine->Quit();
    return names;
}

// The chosen levels with every vehicle: a row per level, a column per vehicle, each cell the
// result and the time. Reasons for the fails follow their row on stderr.
int PlayEveryVehicle(const WorldOptions& world, const PlayArgs& args) {
    const std::vector<std::string> names = VehicleNames(world);
    if (names.empty()) {
        std::fprintf(stderr, "towline play: the vehicle catalogue is empty\n");
        return 2;
    }
    std::printf("%-5s  %-24s", "level", "title");
    for (const std::string& n : names) std::printf("  %12s", n.c_str());
    std::printf("\n");
    // --level 3 gives the single row 3 to 3; without it the rows run from 0 to 14.
    const int first = args.level ? *args.level : 0, last = args.level ? *args.level : kCareerLevels - 1;
    int won = 0, played = 0;
    bool expected = true;
    for (int level = first; level <= last; ++level) {
        // The whole row is played before anything of it is printed, so messages on stderr from
        // these runs do not land in the middle of a table line.
        std::vector<Played> row;
        for (int v = 0; v < int(names.size()); ++v) row.push_back(PlayOne(world, args, true, level, v));
        // The row has at least one entry because an empty catalogue returned above. The title
        // comes from the first vehicle's run, so it is a dash when that run supplied none.
        std::string title = row.front().outcome.title.empty() ? "-" : row.front().outcome.title;
        if (title.size() > 24) title = title.substr(0, 21) + "...";
        std::printf("%-5d  %-24s", level, title.c_str());
        for (const Played& p : row) {
            char cell[32];
            std::snprintf(cell, sizeof cell, "%s %.1f", p.outcome.result.c_str(), p.outcome.time);
            std::printf("  %12s", cell);
            // Counts pairs of level and vehicle: 15 levels with 4 vehicles make the total 60.
            ++played;
            if (p.outcome.result == "win") ++won;
            if (!args.expect.empty() && p.outcome.result != args.expect) expected = false;
        }
        std::printf("\n");
        std::fflush(stdout);
        for (std::size_t v = 0; v < row.size(); ++v)
            if (!row[v].outcome.reason.empty())
                std::fprintf(stderr, "towline play: level %d, %s: %s\n", level, names[v].c_str(),
                             row[v].outcome.reason.c_str());
    }
    std::printf("won %d of %d\n", won, played);
    return ExitFor(args, expected);
}

}  // namespace

std::string DescribeOffroad(const content::PlayOutcome& o, bool career, int index) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "result: %s %s=%d time=%.1f coins=%d", o.result.c_str(),
                  career ? "level" : "map", index, o.time, o.coins);
    return buf;
}

// The highway and arena leave before the checks below and do their own, so the rules on --timeout
// and --record apply only to career and freeroam.
int RunPlay(const WorldOptions& world, const PlayArgs& args) {
    eng::Log::setEcho(world.log);
    if (args.mode == "highway") return PlayHighwayRun(world, args);
    if (args.mode == "arena") return PlayArenaRun(world, args);
    const bool career = args.mode == "career";
    if (!career && args.mode != "freeroam") {
        std::fprintf(stderr, "towline play: --mode is career, freeroam, highway or arena, not %s\n",
                     args.mode.c_str());
        return 2;
    }
    if (career) {
        // Equal means both or neither were given, and both cases are refused; from here on exactly
        // one of them is set.
        if (args.all == args.level.has_value()) {
            std::fprintf(stderr, "towline play: career needs one of --level N and --all\n");
            return 2;
        }
        if (args.level && (*args.level < 0 || *args.level >= kCareerLevels)) {
            std::fprintf(stderr, "towline play: --level is 0 to %d\n", kCareerLevels - 1);
            return 2;
        }
        if (args.map) {
            std::fprintf(stderr, "towline play: --map is for --mode freeroam\n");
            return 2;
        }
    } else {
        if (!args.map || *args.map < 0 || *args.map > 2) {
            std::fprintf(stderr, "towline play: freeroam needs --map 0, 1 or 2\n");
            return 2;
        }
        if (args.level || args.all) {
            std::fprintf(stderr, "towline play: --level and --all are for --mode career\n");
            return 2;
        }
    }
    if (args.timeout <= 0) {
        std::fprintf(stderr, "towline play: --timeout must be positive\n");
        return 2;
    }
    if (args.allVehicles && !career) {
        std::fprintf(stderr, "towline play: --vehicle all is for --mode career\n");
        return 2;
    }
    // Every run would copy its replay over the one before it, so only the last would remain.
    if (!args.record.empty() && (args.allVehicles || args.all)) {
        std::fprintf(stderr, "towline play: --record takes a single run, not --all or --vehicle all\n");
        return 2;
    }
    // Tested before --all, so --all with --vehicle all gives the grid of levels and vehicles
    // instead of the plain list.
    if (args.allVehicles) return PlayEveryVehicle(world, args);
    if (career && args.all) return PlayAll(world, args);

    // The checks above guarantee that the optional read here has a value and is in range.
    const int index = career ? *args.level : *args.map;
    Played p = PlayOne(world, args, career, index, args.vehicle);
    // A single run that threw exits with 2 and prints no result line, whatever --expect says.
    if (p.setupFailed) {
        std::fprintf(stderr, "towline play: %s\n", p.outcome.reason.c_str());
        return 2;
    }
    const content::PlayOutcome& o = p.outcome;
    std::printf("%s\n", DescribeOffroad(o, career, index).c_str());
    std::fflush(stdout);
    ReportReason(career ? "level" : "map", index, o);
    // A map has no win: its route driven to the end is what --expect win asks of it.
    const bool asExpected =
        o.result == args.expect || (!career && args.expect == "win" && o.result == "done");
    return ExitFor(args, asExpected);
}

}  // namespace app
