#pragma once
// Switches a group of scene lights by the gameplay scene the level was chosen for: off in the
// day scene, on in the night scene.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

class LightsOnOff : public eng::Component {
public:
    static constexpr const char* kDayScene = "gameplay";
    static constexpr const char* kNightScene = "NightGamePlay";

    eng::Ref<eng::GameObject> Lights;  // holder of the lights

    void Start() override;
};
