#pragma once
// A spinning prop (fan, windmill): a fixed turn about its own x axis every frame, so it spins
// faster at higher frame rates. That is how the props were tuned.
#include "engine/core/Component.h"

class rotate : public eng::Component {
public:
    static constexpr float kDegreesPerFrame = 100;

    void Update() override;
};
