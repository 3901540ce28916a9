/*
 * Plays a recorded run again and checks that it ends exactly as recorded. PlayReplay first refuses
 * a replay whose game version, level file or scene does not match, then restores the recorded
 * start, feeds the recorded input and clock steps to the same play functions the play command
 * uses, and compares the ending, time, coins and truck pose. Code 2 means the replay was refused
 * or an error was thrown, 1 that the run went differently, 0 that it matched. RunReplay wraps this
 * with reading the file and printing.
 */
#include "app/ReplayCommand.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <thread>

#include "app/ArenaPlay.h"
#include "app/HighwayPlay.h"
#include "app/PlayCommand.h"
#include "content/autopilot/AutopilotRun.h"
#include "content/scenes/ArenaScenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/WindowSystem.h"
#include "engine/services/Application.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayPlayback.h"
#include "game/replay/ReplayRecorder.h"
#include "game/replay/ReplayStart.h"

namespace app {

namespace {

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// A replay plays in a data folder of its own: what it stores never reaches the player's save.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "towline-replay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch data folder");
        dir_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

int Refuse(const std::string& why) {
    std::fprintf(stderr, "towline replay: %s\n", why.c_str());
    return 2;
}

// The level or map file a replay was made on, relative to the content folder; empty for none.
std::string LevelFileOf(const Replay& r) {
    // The highway and arena have no such file, and the empty result makes PlayReplay skip the hash
    // check.
    if (r.mode == ReplayMode::Career) return "levels/level" + std::to_string(r.index) + ".json";
    if (r.mode == ReplayMode::FreeRoam) return "freeroam/map" + std::to_string(r.index) + ".json";
    return {};
}

// Runs the recorded frames with their clock steps; in the window at their pace over `speed`.
content::FrameStep PlaybackStep(ReplayPlayback& playback, bool windowed, double speed) {
    using Clock = std::chrono::steady_clock;
    // An absolute deadline that moves on by dt / speed each frame: a step of 0.02 s at speed 2
    // adds 0.01 s. Small sleep errors therefore do not add up, and after a slow frame the next
    // ones wait less until the pace is caught up.
    auto due = std::make_shared<Clock::time_point>(Clock::now());
    // Holds the playback by reference, so the playback must outlive the step.
    return [&playback, windowed, speed, due](eng::Engine& e) {
        // False here means the recorded input is used up, which is tested before a next step is
        // asked for.
        if (!playback.more()) return false;
        const double dt = playback.nextDt();
        e.Frame(dt);
        if (windowed) {
            *due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt / speed));
            std::this_thread::sleep_until(*due);
        }
        return !e.quitRequested();
    };
}

}  // namespace

ReplayResult PlayReplay(const WorldOptions& given, const Replay& replay, const std::string& file, bool window,
                        double speed) {
    ReplayResult res;
    auto refuse = [&](const std::string& why) {
        res.code = 2;
        res.problem = why;
        return res;
    };
    if (replay.gameVersion != eng::Application::version())
        return refuse(file + " was recorded by game version " + replay.gameVersion + "; this is version " +
                      eng::Application::version() + ", which may play it differently");
    std::string why;
    try {
        // Comes before the engine so that the folder is removed only after the engine is gone,
        // also on the early returns below.
        Scratch scratch;
        WorldOptions world = given;
        // The recorded seed and the scratch folder take the place of the caller's, since another
        // seed or a player's stored progress could change the run.
        world.dataDir = scratch.path();
        world.seed = replay.seed;
        std::unique_ptr<eng::Engine> engine = CreateGameEngine(world);
        if (const std::string level = LevelFileOf(replay); !level.empty()) {
            // A hash of 0 is taken to mean that the file is absent, which only changes the wording
            // of the refusal.
            const std::uint64_t now = HashLevelFile(engine->resources().contentDir() / level);
            if (now != replay.levelHash)
                return refuse(now == 0 ? file + " needs " + level + ", which this game does not have"
                                       : "the level file " + level + " has changed since " + file +
                                             " was recorded");
        }
        if (engine->BuildIndexOf(replay.scene) < 0)
            return refuse(file + " is for the scene " + replay.scene + ", which this game does not have");
        if (!ReplayStart::Restore(*engine, replay, &why)) return refuse(file + ": " + why);

        eng::Application::setHeadless(true);
        std::unique_ptr<eng::WindowSystem> w;
        if (window) {
            eng::WindowSystem::Options shape;  // the run's own screen, so its pointers land alike
            shape.width = replay.screenWidth;
            shape.height = replay.screenHeight;
            w = eng::WindowSystem::Create(*engine, shape, why);
            if (!w) std::fprintf(stderr, "towline replay: %s; playing headless\n", why.c_str());
        }
        const bool windowed = w != nullptr;
        if (windowed) {
            engine->AddSystem<eng::RenderSystem>(std::move(w));
            eng::Application::setHeadless(false);
        } else {
            engine->AddSystem<eng::RenderSystem>(std::make_unique<eng::RenderSystem>());
        }

        // Drives both sides of the run: the engine reads its input from it, and the step takes
        // each frame's dt from it.
        ReplayPlayback playback(replay);
        engine->input().SetSource(&playback);
        content::FrameStep step = PlaybackStep(playback, windowed, speed);
        bool ranOut = false;
        double time = 0;
        int coins = 0;
        std::string result;
        if (replay.mode == ReplayMode::Highway) {
            // A survived run ended because its time was up, so the recorded time is the limit
            // again. For any other ending there is no limit, and the run has to end by itself or
            // with its input.
            const double seconds = replay.ending == "survived" ? replay.time : kNoLimit;
            HighwayOutcome o = PlayHighway(*engine, replay.index == 1, replay.vehicle, seconds, step, nullptr,
                                           content::Driver::Replay);
            // When the input ran out, the played run has no ending of its own and takes the
            // recorded one. The comparison of endings then passes by itself, and time, pose and
            // frame count do the checking.
            if (o.ranOut) o.result = replay.ending;
            res.line = DescribeHighway(o);
            ranOut = o.ranOut;
            time = o.time;
            coins = replay.coins;  // the harness counts pickups, the game its wallet: not comparable
            result = o.result;
        } else if (replay.mode == ReplayMode::Arena) {
            ArenaRun run;
            run.night = replay.scene == content::kArenaNightScene;
            run.vehicle = replay.vehicle;
            run.seconds = kNoLimit;  // a match that ran out of time ends with its input
            ArenaOutcome o = PlayArena(*engine, run, step, content::Driver::Replay);
            if (o.ranOut) o.result = replay.ending;
            res.line = DescribeArena(o);
            ranOut = o.ranOut;
            time = o.time;
            coins = o.coins;
            result = o.result;
        } else {
            const bool career = replay.mode == ReplayMode::Career;
            content::PlayOutcome o = career
                                         ? content::PlayCareerLevel(*engine, replay.index, replay.vehicle,
                                                                    kNoLimit, step, content::Driver::Replay)
                                         : content::PlayFreeRoamMap(*engine, replay.index, replay.vehicle,
                                                                    kNoLimit, step, content::Driver::Replay);
            // A map's end is its route driven to the end, and a run left early ends where it was
            // left, which only the driver knew: the run is the same when the very same truck
            // stands at the very same place at the same moment.
            if (o.ranOut) o.result = replay.ending;
            res.line = DescribeOffroad(o, career, replay.index);
            ranOut = o.ranOut;
            time = o.time;
            coins = o.coins;
            result = o.result;
        }
        // Read before the engine shuts down, while the player's truck still exists.
        res.hasPose = ReplayRecorder::PlayerPose(res.position, res.rotation);
        // Positions and rotations are compared exactly, with no tolerance, because the same steps
        // and input should give the same values. Two runs that both lack a pose count as equal.
        const bool samePose =
            res.hasPose == replay.hasFinalPose &&
            (!res.hasPose || (res.position == replay.finalPosition && res.rotation == replay.finalRotation));
        // The frame count matters only when the input ran out; a run that ended by itself may
        // leave recorded frames unplayed.
        if (!samePose || time != replay.time || result != replay.ending || coins != replay.coins ||
            (ranOut && playback.framesPlayed() != replay.frames.size())) {
            char buf[400];
            std::snprintf(
                buf, sizeof buf,
                "the run went another way than recorded (recorded: %s after %.3f s, truck at (%.3f, "
                "%.3f, %.3f); played: %s after %.3f s, truck at (%.3f, %.3f, %.3f))",
                replay.ending.c_str(), replay.time, replay.finalPosition.x, replay.finalPosition.y,
                replay.finalPosition.z, result.c_str(), time, res.position.x, res.position.y, res.position.z);
            // The result line in res stays filled, so a run that differed still shows what it did.
            res.problem = buf;
            res.code = 1;
        }
        // The input holds a pointer to playback, a local of this block, so it is detached before
        // the engine is shut down.
        engine->input().SetSource(nullptr);
        engine->Quit();
        eng::AudioSource::setBackend(nullptr);
        engine.reset();
        if (windowed) eng::ShutdownPlatform();
    } catch (const std::exception& ex) {
        return refuse(ex.what());
    }
    return res;
}

int RunReplay(const WorldOptions& world, const ReplayArgs& args) {
    eng::Log::setEcho(world.log);
    // Written as a negated test so that NaN, which compares false with everything, is refused too;
    // isfinite catches infinity. The speed is a divisor in PlaybackStep.
    if (!(args.speed > 0) || !std::isfinite(args.speed)) return Refuse("--speed must be a positive number");
    std::string why;
    std::optional<Replay> replay = ReadReplay(args.file, &why);
    if (!replay) return Refuse(why);
    ReplayResult r = PlayReplay(world, *replay, args.file, args.window, args.speed);
    // A replay refused before playing has no result line, so only its problem is printed, on
    // stderr.
    if (!r.line.empty()) {
        std::printf("%s\n", r.line.c_str());
        std::fflush(stdout);
    }
    if (!r.problem.empty()) std::fprintf(stderr, "towline replay: %s\n", r.problem.c_str());
    return r.code;
}

}  // namespace app
