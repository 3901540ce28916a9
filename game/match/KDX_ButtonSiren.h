#pragma once
// The horn button of the gameplay HUD: finds the player vehicle once and tells it to sound its
// horn. A vehicle without a horn simply does not answer.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class KDX_ButtonSiren : public eng::Component {
public:
    eng::Ref<eng::GameObject> playerCar;  // the object tagged "Player", cached on the first press

    void Horn();
};
