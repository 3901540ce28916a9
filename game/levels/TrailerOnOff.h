#pragma once
// On the truck: driving into a loose trailer swaps it for the trailer carried on the truck.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

class TrailerOnOff : public eng::Component {
public:
    eng::Ref<eng::GameObject> Trailer;  // the trailer on the truck, shown on pick-up

    void OnTriggerEnter(eng::Collider& other) override;
};
