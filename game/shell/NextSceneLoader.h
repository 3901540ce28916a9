#pragma once
// Moves on to the next build position on its first frame (the start-up scene until the ad SDK
// start-up takes over that job).
#include "engine/core/Component.h"

class NextSceneLoader : public eng::Component {
public:
    void Start() override;
};
