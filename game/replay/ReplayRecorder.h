#pragma once
// Records the run of its gameplay scene: the start the engine was in when the scene was built,
// then every frame's input as the engine takes it, and the truck's path. When the level ends
// (the win or the fail panel, the highway match stopped) or the scene goes, the run is filed in the replay
// library; the pause menu can save it under a name at any moment.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "game/replay/ReplayFile.h"

class KDX_ArenaHandler;
class KDX_GameplayHandler;
class KDX_PlayerHandler;
namespace eng {
class GameObject;
}

class ReplayRecorder : public eng::Component, public eng::InputTap {
public:
    eng::Ref<KDX_GameplayHandler> match;  // says which mode this is
    bool fileRuns = true;                 // false: recorded only, for the caller to take

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnInputFrame(const eng::InputFrame& frame) override;
    void OnInputPublished(const eng::InputFrame& held,
                          const std::vector<eng::ControlCommand>& controls) override;

    static ReplayRecorder* Instance();

    bool recording() const { return recording_; }
    bool finished() const { return finished_; }
    // The run recorded so far, as a replay.
    Replay replay() const;
    std::size_t framesRecorded() const { return frames_.size(); }
    // Ends the recording with the run's figures (the autopilot's harness knows them best) and files
    // it; returns the file written, or empty.
    std::filesystem::path Finish(const std::string& ending, double time, int coins);
    // The run so far under a name, in the library's saved folder; false with `why`.
    std::optional<std::filesystem::path> SaveAs(std::string_view name, std::string* why);
    // The file this run was filed as, once it was.
    const std::filesystem::path& filed() const { return filed_; }

    // The mode, level and level file of the scene now loaded, as the menu left them.
    static void DescribeRun(const KDX_GameplayHandler& match, Replay& replay, std::string& levelFile);
    // The truck's pose now, when there is one.
    static bool PlayerPose(glm::vec3& position, glm::quat& rotation);

private:
    void TrackPlayer(double elapsed);
    // The truck's pose now, as the run's final one.
    void TakeFinalPose();
    void KeepHeld(const eng::InputFrame& frame);
    // The run's end as it stands, or empty while it goes on; `leaving`: the scene is going.
    std::string EndingNow(bool leaving = false);
    void FindEnds();
    void Stop(const std::string& ending, double time, int coins);
    void StopWatchingTheWallet();
    void File();

    // The header, the path and the ending; the frames are kept apart in flat buffers below and
    // put together into the replay when it is filed or saved.
    Replay replay_;
    // The input of the run, as one buffer of ops: each frame and each publish is a span of it.
    struct Span {
        std::size_t first = 0, count = 0;
    };
    struct RecordedFrame {
        double dt = 0;
        Span ops;                      // at the frame's input step
        std::size_t firstPublish = 0;  // into publishes_
        std::size_t publishCount = 0;
    };
    static constexpr std::size_t kReserveFrames = 60 * 60;  // a minute at 60 frames a second
    static constexpr std::size_t kReserveOps = 2 * kReserveFrames;
    std::vector<ReplayOp> ops_;
    std::vector<RecordedFrame> frames_;
    std::vector<Span> publishes_;
    eng::InputFrame last_;  // what was held at the last recorded frame or publish
    // The coins the run has made while its scene was live. The scene's teardown pays a match's
    // points into the wallet after the last frame; a replay's figure is read before that.
    int liveCoins_ = 0;
    eng::Event<int>::Token walletToken_ = 0;
    double start_ = 0;     // game time at the scene load
    double lastTime_ = 0;  // game time of the last recorded frame
    int coinsBefore_ = 0;
    bool recording_ = false;
    bool finished_ = false;
    bool tapped_ = false;
    std::filesystem::path filed_;
    // What ends a run, found once: the truck, its rules, the win and fail panels.
    static constexpr int kLookEvery = 60;  // frames between two looks for a panel not yet found
    eng::Ref<eng::GameObject> player_;
    eng::Ref<KDX_PlayerHandler> playerHandler_;
    // Held, not looked up at the end: as the scene goes, finds skip its objects, and a match
    // decided in the closing frame would read as left.
    eng::Ref<KDX_ArenaHandler> arena_;
    eng::Ref<eng::GameObject> win_, over_, fail_;
    int lookFrames_ = 0;
};
