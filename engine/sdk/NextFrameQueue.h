#pragma once
// How the simulated SDKs answer: a completion never runs inside the call that asked for it, but
// on the main thread at the start of a later frame, once its real-time delay has passed too. The
// calls due in one frame run in the order of their due time, then in the order they were posted;
// a call posted while others run waits for a later frame. A call whose owner has been destroyed
// meanwhile is dropped, and one that throws is logged and the others still run.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

struct TimeState;

class NextFrameQueue {
public:
    struct Call {
        std::uint64_t order;                       // posting order, breaks ties of due time
        std::int64_t dueFrame;                     // runs at the start of this frame or later
        double dueTime;                            // engine real time (s), no earlier than this
        std::shared_ptr<detail::LifeBlock> owner;  // empty: the call has no owner
        std::function<void()> fn;
    };

private:
    std::string what_;  // what the calls are, for the error log: "an analytics completion"
    std::vector<Call> calls_;
    std::uint64_t nextOrder_ = 0;

public:
    explicit NextFrameQueue(std::string what) : what_(std::move(what)) {}

    // Queues `fn` for the start of the frame `frames` (at least 1) after the current one, and no
    // earlier than `delaySeconds` of real time from now. Outside a running engine, now is frame 0.
    void Post(std::function<void()> fn, double delaySeconds = 0, int frames = 1);
    // The same for a call that belongs to `owner`: it is dropped if the owner is gone by then.
    void Post(const Object& owner, std::function<void()> fn, double delaySeconds = 0, int frames = 1);
    // Runs the calls due at `time` (called from the owning system's OnFrameStart).
    void RunDue(const TimeState& time);

    std::size_t size() const { return calls_.size(); }
    bool empty() const { return calls_.empty(); }
};

}  // namespace eng
