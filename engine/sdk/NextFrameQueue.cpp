/*
 * Holds callbacks until both their frame and their real time have come, then runs them in order.
 * Posting stores absolute due values taken from the current engine's clock, and RunDue compares
 * them with the time it is given, so both must use the same clock.
 */
#include "engine/sdk/NextFrameQueue.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
// Real time is summed frame by frame, so a due time computed the same way may land a hair late.
constexpr double kDueTimeSlack = 1e-9;

// The frame count is raised to at least 1 and a negative delay counts as 0: posted in frame 10
// with `frames` 0, a call is due in frame 11.
void Enqueue(std::vector<NextFrameQueue::Call>& calls, std::uint64_t& nextOrder,
             std::shared_ptr<detail::LifeBlock> owner, std::function<void()> fn, double delaySeconds,
             int frames) {
    Engine* e = Engine::TryCurrent();
    std::int64_t frame = e ? e->time().frameCount : 0;
    double now = e ? e->time().realtimeSinceStartup : 0;
    calls.push_back(NextFrameQueue::Call{nextOrder++, frame + std::max(1, frames),
                                         now + std::max(0.0, delaySeconds), std::move(owner), std::move(fn)});
}
}  // namespace

void NextFrameQueue::Post(std::function<void()> fn, double delaySeconds, int frames) {
    Enqueue(calls_, nextOrder_, nullptr, std::move(fn), delaySeconds, frames);
}

void NextFrameQueue::Post(const Object& owner, std::function<void()> fn, double delaySeconds, int frames) {
    Enqueue(calls_, nextOrder_, owner.lifeBlock(), std::move(fn), delaySeconds, frames);
}

void NextFrameQueue::RunDue(const TimeState& time) {
    if (calls_.empty()) return;
    // Take out what is due first, so that calls posted while these run wait for a later frame.
    std::vector<Call> due;
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (it->dueFrame <= time.frameCount && it->dueTime <= time.realtimeSinceStartup + kDueTimeSlack) {
            due.push_back(std::move(*it));
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
    // Order numbers are unique within a queue, so ties are settled without a stable sort. Due
    // times 2.0, 1.0, 1.0 with orders 0, 1, 2 run as 1, 2, 0.
    std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.order < b.order;
    });
    for (Call& call : due) {
        // Tested right before each call, because an earlier call of the same batch may have
        // destroyed the owner.
        if (call.owner && !call.owner->alive) continue;
        if (!call.fn) continue;
        try {
            call.fn();
        } catch (const std::exception& ex) {
            Log::error("Exception in " + what_ + ": " + ex.what());
        } catch (...) {
            Log::error("Exception in " + what_ + ": unknown exception");
        }
    }
}

}  // namespace eng
