#pragma once
// Drops the rocks: the player driving into this volume wakes the stones above the road.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

class stonetriggers : public eng::Component {
public:
    eng::Ref<eng::GameObject> stone;  // the falling rocks, placed inactive

    void OnTriggerEnter(eng::Collider& other) override;
};
