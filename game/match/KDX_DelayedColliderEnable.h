#pragma once
// Switches on its object's collider half a second of game time after its first frame, so that a
// thing whose collider the template leaves off becomes solid (or starts sensing) only once it is
// clear of whatever it appeared beside.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class Collider;
}

class KDX_DelayedColliderEnable : public eng::Component {
public:
    static constexpr float kDelay = 0.5f;  // s of game time

    eng::Ref<eng::Collider> col;  // taken when the delay is over

    void Start() override;

private:
    eng::Routine EnableLater();
};
