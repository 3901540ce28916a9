#pragma once
// Keeps the mud sprays at the player's rear wheels, so whichever pit holds them they spray from
// the truck.
#include "engine/core/Component.h"

class MudSprayFollow : public eng::Component {
public:
    static constexpr float kSprayBehind = 1.9f;  // m behind the truck's centre, about the rear wheels

    void LateUpdate() override;
};
