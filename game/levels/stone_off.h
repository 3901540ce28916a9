#pragma once
// On a falling stone: once it lands on the offroad ground it is gone. Stones on the road stay
// where they fell, in the truck's way.
#include "engine/core/Component.h"

class stone_off : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;
};
