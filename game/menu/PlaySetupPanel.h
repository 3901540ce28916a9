#pragma once
// The play-setup panel follows the chosen game mode: offroad shows the career and free-roam
// choices with the offroad day and night scenes, the highway and the arena show their own day
// and night scenes instead. Switching the mode also moves the stored scene to that mode's day scene when the
// one stored belongs to another mode, so that Play always starts a scene of the chosen mode.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class PlaySetupPanel : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> offroadOnly;  // career, free roam, levels, maps, hint
    std::vector<eng::Ref<eng::GameObject>> highwayOnly;
    std::vector<eng::Ref<eng::GameObject>> arenaOnly;
    // The level and map cards their buttons open, closed on the highway and in the arena.
    std::vector<eng::Ref<eng::GameObject>> closedOnHighway;
    std::vector<std::string> offroadScenes;  // the first is the day scene
    std::vector<std::string> highwayScenes;  // the first is the day scene
    std::vector<std::string> arenaScenes;    // the first is the day scene

    void LateUpdate() override;

private:
    int shownMode_ = -1;
};
