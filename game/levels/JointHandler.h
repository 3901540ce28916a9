#pragma once
// Attaches and detaches a body (a load, a trailer) with a joint, behind the pistons' animation:
// the attach button plays the pistons and connects the joint to `TruckRb` 2.5 s of game time
// later; the detach button connects it to `abc` 2.5 s of real time later.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class Animator;
class ConfigurableJoint;
class GameObject;
class Rigidbody;
}  // namespace eng

class JointHandler : public eng::Component {
public:
    static constexpr float kPistonTime = 2.5f;  // s the pistons take

    eng::Ref<eng::Rigidbody> TruckRb;  // connected on attach
    eng::Ref<eng::Rigidbody> abc;      // connected on detach
    eng::Ref<eng::ConfigurableJoint> joint;
    eng::Ref<eng::Animator> Pistons;  // bool parameters "off" (attach) and "on" (detach)
    eng::Ref<eng::GameObject> JointBtn;
    eng::Ref<eng::GameObject> UnJointBtn;

    void Start() override;
    void jointbtn();
    void unjoint();

private:
    eng::Routine Attach();
    eng::Routine Detach();
    void Connect(eng::Rigidbody* body);
};
