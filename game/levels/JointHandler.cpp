/*
 * Swaps the body a joint holds, from a button press through a timed piston animation. Each press
 * starts a routine that raises an animator flag, waits, lowers the flag and passes the new body to
 * Connect. References are resolved again after the wait, because their objects may be gone by
 * then.
 */
#include "game/levels/JointHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Animator.h"
#include "game/levels/Describe.h"

namespace {
eng::Rigidbody* ConnectedOf(const eng::Ref<eng::ConfigurableJoint>& j) {
    return j ? j->connectedBody.get() : nullptr;
}
}  // namespace

void JointHandler::Start() {
    eng::Log::info("in joint" + levels::Describe(ConnectedOf(joint)));
}

void JointHandler::jointbtn() {
    // Routines stop with an inactive object; the button of a hidden rig does nothing.
    if (gameObject().activeInHierarchy()) StartCoroutine(Attach());
}

void JointHandler::unjoint() {
    if (gameObject().activeInHierarchy()) StartCoroutine(Detach());
}

eng::Routine JointHandler::Attach() {
    if (eng::Animator* a = Pistons.get()) a->SetBool("off", true);
    co_await eng::WaitForSeconds{kPistonTime};
    if (eng::Animator* a = Pistons.get()) a->SetBool("off", false);
    Connect(TruckRb.get());
}

// Waits in real time, so a detach completes even while game time stands still; Attach would wait
// on.
eng::Routine JointHandler::Detach() {
    if (eng::Animator* a = Pistons.get()) a->SetBool("on", true);
    co_await eng::WaitForSecondsRealtime{kPistonTime};
    if (eng::Animator* a = Pistons.get()) a->SetBool("on", false);
    Connect(abc.get());
}

void JointHandler::Connect(eng::Rigidbody* body) {
    if (eng::ConfigurableJoint* j = joint.get()) j->connectedBody = body;
    eng::Log::info("in joint: " + levels::Describe(ConnectedOf(joint)));
}
