/*
 * Each co_await records on the promise what the routine waits for, then suspends; whoever resumes
 * it reads those fields. Time waits are stored as absolute deadlines: 0.5 seconds awaited at time
 * 2 gives 2.5.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"

namespace eng {

using P = Routine::promise_type;

std::suspend_always P::await_transform(WaitForSeconds w) {
    wait = WaitKind::GameTime;
    until = Engine::Current().time().time + w.seconds;
    return {};
}
std::suspend_always P::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::RealTime;
    until = Engine::Current().time().realtimeSinceStartup + w.seconds;
    return {};
}
std::suspend_always P::await_transform(NextFrame) {
    wait = WaitKind::NextFrame;
    return {};
}
std::suspend_always P::await_transform(EndOfFrame) {
    wait = WaitKind::EndOfFrame;
    return {};
}
std::suspend_always P::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    condition = std::move(w.condition);
    return {};
}
std::suspend_always P::await_transform(WaitWhile w) {
    wait = WaitKind::Until;
    auto c = std::move(w.condition);
    // Stored negated, so WaitWhile shares the Until kind.
    condition = [c] { return !c(); };
    return {};
}
std::suspend_always P::await_transform(Routine child) {
    wait = WaitKind::Child;
    // Released so that the parameter's destructor does not destroy the child. The shared block is
    // kept separately because it can outlive the child's frame.
    Routine::Handle h = child.release();
    childShared = h ? h.promise().shared : nullptr;
    pendingChild = h;
    return {};
}

}  // namespace eng
