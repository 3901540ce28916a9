#pragma once
// "Show me how": after two fails on the same career level the game offers to show the way. The
// autopilot drives the level on its own, out of sight (the guide maker: `towline play` in the
// background), and once its run is there, the offer shows on the fail panel; taken, the level
// starts again with that run as the ghost to follow.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

class ShowMeHow : public eng::Component {
public:
    static constexpr int kFailsBeforeOffer = 2;
    static constexpr std::string_view kFailsKey = "LevelFails";  // + the level: fails since its last win
    static constexpr std::string_view kShowKey = "ShowMeHow";    // the level + 1 to show next; 0 none
    static constexpr double kPollSeconds = 0.5;                  // s of real time between looks for the run

    // Makes the autopilot's run of `level` with catalogue vehicle `vehicle` as the replay file
    // `out`, in the background (the app sets it; nothing made without one).
    using GuideMaker = std::function<void(int level, int vehicle, const std::filesystem::path& out)>;
    static GuideMaker& guideMaker();

    int level = -1;
    eng::Ref<eng::GameObject> offer;  // the "ShowMeHow" button, hidden until the run is there

    void Start() override;
    void Update() override;
    // The offer's button: the level again, with the autopilot's run as the ghost.
    void ShowTheWay();

    // Where the guide of a level is kept in the data folder.
    static std::filesystem::path GuidePath(const std::filesystem::path& dataDir, int level);
    // Whether a usable guide for `level` driven with `vehicle` is there.
    static bool GuideReady(const std::filesystem::path& dataDir, int level, int vehicle);

private:
    bool failed_ = false;  // this attempt's fail was counted
    bool asked_ = false;   // the guide maker was asked this attempt
    bool ready_ = false;
    double nextPoll_ = 0;
};
