#pragma once
// A replay: one run of a level, a map or the highway as its seed, the state it started from and the
// input of every frame, plus the truck's path for a ghost. The engine steps on a fixed clock and the
// game draws its randomness from one generator, so giving a fresh engine the same start and the
// same input frame by frame plays the very same run again.
//
// The file is compact binary, little-endian: the magic and format, then deflated (zlib) a header,
// the frames as changes of the input, the truck's path and a trailer; last a checksum of
// everything before it. `ReadReplay` checks every
// field against its bounds and answers a one-line reason for a file it refuses; it never trusts a
// count or a length it has not checked.
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/services/Screen.h"
#include "engine/services/SettingsStore.h"

enum class ReplayMode : std::uint8_t { Career = 0, FreeRoam = 1, Highway = 2, Arena = 3 };

// The engine's clocks when the run's scene was built: a replay starts from the same ones, so every
// sum of game time comes out the same to the last bit.
struct ReplayClock {
    double time = 0;
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    double timeScale = 1;
    double fixedTime = 0;
    double fixedAccumulator = 0;
    std::int64_t frameCount = 0;
};

// The truck's pose at a moment of the run, for the ghost.
struct ReplayPose {
    float time = 0;  // s of game time since the run began
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
};

// One change of the input from one frame to the next.
struct ReplayOp {
    enum class Kind : std::uint8_t {
        KeyDown,        // a key is held from this frame
        KeyUp,          // a key is no longer held
        Press,          // a key went down since the last frame
        Release,        // a key went up since the last frame
        Axis,           // an axis holds `value`
        AxisClear,      // an axis is no longer overridden
        Acceleration,   // the tilt is `vector`
        PointerSet,     // a pointer present at `pointer`
        PointerGone,    // a pointer no longer present
        PointerQueued,  // a press, release or leave for the UI, in order
        Click,          // a control clicked by name
        SetControl,     // a slider set to `value` by name
        Count
    };
    Kind kind = Kind::KeyDown;
    std::string name;  // key, axis or control
    float value = 0;
    glm::vec3 vector{0};
    eng::PointerInput pointer;
};

struct ReplayFrame {
    double dt = 0;              // s of frame clock this frame was given
    std::vector<ReplayOp> ops;  // at the frame's input step
    // What a driver published in the frame, in order (InputState::Publish): what it held, and
    // the controls it worked.
    std::vector<std::vector<ReplayOp>> published;
};

struct Replay {
    // ---- header
    std::string gameVersion;
    ReplayMode mode = ReplayMode::Career;
    int index = 0;    // career level, free-roam map; the highway: 0 by day, 1 by night
    int vehicle = 0;  // catalogue index
    std::string scene;
    std::uint64_t levelHash = 0;  // of the level or map file; 0 for a mode without one
    std::uint64_t seed = 0;       // the world's seed, for the record
    std::string randomState;      // the generator's full state when the scene was built
    ReplayClock clock;
    // The screen the run was played on, in pixels: its pointers pressed the controls laid out on
    // it, so a replay lays them out the same.
    int screenWidth = eng::Screen::kDefaultWidth;
    int screenHeight = eng::Screen::kDefaultHeight;
    eng::Rect safeArea{0, 0, float(eng::Screen::kDefaultWidth), float(eng::Screen::kDefaultHeight)};
    std::vector<eng::SettingsStore::Entry> prefs;  // the stored state the run began with
    // ---- the run
    std::vector<ReplayFrame> frames;
    std::vector<ReplayPose> path;  // the truck every kPathInterval of game time
    // ---- trailer
    std::string ending;  // "win", "fail", "done", "survived", "crashed", "battery" or "quit"
    double time = 0;     // s of game time from the scene load to the end
    int coins = 0;       // change of the stored coins
    bool hasFinalPose = false;
    glm::vec3 finalPosition{0};
    glm::quat finalRotation{1, 0, 0, 0};
};

// ---- limits of what a reader takes: a real two-hour run fits well inside them.
inline constexpr std::size_t kReplayMaxBytes = 16u << 20;     // the file
inline constexpr std::size_t kReplayMaxInflated = 64u << 20;  // its content, unpacked
inline constexpr std::size_t kReplayMaxFrames = 2'000'000;
inline constexpr std::size_t kReplayMaxOpsPerFrame = 4096;
inline constexpr std::size_t kReplayMaxPublishes = 256;  // per frame
inline constexpr std::size_t kReplayMaxNames = 512;
inline constexpr std::size_t kReplayMaxName = 128;
inline constexpr std::size_t kReplayMaxText = 16384;  // the generator's state is the longest text
inline constexpr std::size_t kReplayMaxPrefs = 4096;
inline constexpr std::size_t kReplayMaxPath = 200'000;
inline constexpr int kReplayMaxScreen = 16384;  // pixels a side
inline constexpr float kPathInterval = 0.1f;  // s of game time between two poses of the path
inline constexpr std::uint16_t kReplayFormat = 2;

// The bytes of a replay file.
std::string EncodeReplay(const Replay& replay);
// The two halves of EncodeReplay: the content, and the file made of a content (packed, with the
// magic, the format and the checksum).
std::string EncodeReplayContent(const Replay& replay);
std::string PackReplay(std::string_view content);
// The replay in `bytes`, or nothing with `why` set to a one-line reason.
std::optional<Replay> DecodeReplay(std::string_view bytes, std::string* why);
// Reads and decodes a file (capped at kReplayMaxBytes).
std::optional<Replay> ReadReplay(const std::filesystem::path& file, std::string* why);
// Writes the file whole or not at all (a temporary file renamed into place).
bool WriteReplay(const std::filesystem::path& file, const Replay& replay, std::string* why);

// The ops that turn input `from` into `to`, and back: ApplyOps(from, Diff(from, to)) == to. For a
// publish, only what `to` holds and the `published` controls.
void DiffInput(const eng::InputFrame& from, const eng::InputFrame& to, std::vector<ReplayOp>& ops,
               const std::vector<eng::ControlCommand>* published = nullptr);
void ApplyOps(const std::vector<ReplayOp>& ops, eng::InputFrame& frame);
// A publish: the held part of `ops` changes `frame`, its controls are added to `controls`.
void ApplyPublished(const std::vector<ReplayOp>& ops, eng::InputFrame& frame,
                    std::vector<eng::ControlCommand>& controls);

// FNV-1a, 64 bits: the level file's fingerprint and the file's checksum.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull);
// The fingerprint of a level or map file as it is on disk now; 0 when it cannot be read.
std::uint64_t HashLevelFile(const std::filesystem::path& file);
