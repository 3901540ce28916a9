#pragma once
// The pit's grip on whatever drives in: a truck that arrives flat out sinks in within a few
// metres instead of skating across on its speed, and a towed one crawls out at a winch's pace.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Rigidbody;
}

class MudDrag : public eng::Component {
public:
    static constexpr float kMudDrag = 2;  // 1/s: a truck that hits the pit flat out stops in it

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    int inside_ = 0;
    float before_ = 0;
    eng::Ref<eng::Rigidbody> body_;
};
