#pragma once
// The ghost: a recorded run's truck driven along its path beside the player, see-through and
// solid to nothing: no body, no collider, so it never touches the player's physics. In a career
// level it races the level's best run (the Options toggle "GhostCar"); "Show me how" puts the
// autopilot's run there instead.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/replay/ReplayFile.h"

namespace eng {
class GameObject;
}

class GhostTruck : public eng::Component {
public:
    static constexpr std::string_view kGhostKey = "GhostCar";  // 1: the best run races along (default)
    static constexpr int kGhostDefault = 1;
    static constexpr float kAlpha = 0.35f;  // how much of the ghost shows

    int level = -1;  // the career level of this scene
    // Builds the look of the catalogue's vehicle `prefabName` under `root` (content's builders).
    std::function<void(eng::GameObject& root, std::string_view prefabName)> buildLook;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Races `replay`'s truck from now on; its path is timed from its scene load, as this run's is.
    void Race(const Replay& replay);
    bool racing() const { return !path_.empty(); }
    eng::GameObject* look() const { return look_.get(); }

    static bool Enabled();
    static void ToggleEnabled();  // the Options switch
    // The pose `t` s into `path`: blended between the two samples round it; the first before the
    // path, the last after it.
    static ReplayPose PoseAt(const std::vector<ReplayPose>& path, float t);

private:
    std::vector<ReplayPose> path_;
    eng::Ref<eng::GameObject> look_;
    double start_ = 0;
};
