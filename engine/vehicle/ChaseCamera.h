#pragma once
// What the kit needs of a chase camera: how far behind and how high above the car it sits. The
// game's camera derives from it.
#include "engine/core/Component.h"

namespace eng {

class ChaseCamera : public Component {
public:
    float distance = 6;  // m behind the car
    float height = 2;    // m above it
};

}  // namespace eng
