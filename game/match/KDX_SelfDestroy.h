#pragma once
// Removes its object one second of game time after its first frame: short-lived effects (a puff of
// smoke) clear themselves away.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class KDX_SelfDestroy : public eng::Component {
public:
    static constexpr float kLifetime = 1;  // s of game time

    void Start() override;

private:
    eng::Routine DestroyLater();
};
