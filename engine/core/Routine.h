#pragma once
// Timed routines on C++20 coroutines. A routine belongs to the component that started it and
// ends with it; it is resumed after Update (end-of-frame waits after drawing), never in the frame
// it suspended in.
//
//   eng::Routine Blink() { while (true) { co_await eng::WaitForSeconds{0.5f}; Toggle(); } }
//   StartCoroutine(Blink());
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace eng {

struct WaitForSeconds {
    float seconds;  // game time: stalls while the time scale is 0
};
struct WaitForSecondsRealtime {
    float seconds;  // real (unscaled) time
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

enum class WaitKind { None, NextFrame, GameTime, RealTime, Until, EndOfFrame, Child };

class Routine;

namespace detail {
struct RoutineShared {
    bool finished = false;
};
}  // namespace detail

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::function<bool()> condition;
        std::coroutine_handle<> pendingChild;  // set by `co_await Routine`, taken by the scheduler
        std::shared_ptr<detail::RoutineShared> childShared;
        std::shared_ptr<detail::RoutineShared> shared = std::make_shared<detail::RoutineShared>();
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
        // `co_await Other()`: runs the other routine for the same owner and waits for its end.
        std::suspend_always await_transform(Routine child);
    };
    using Handle = std::coroutine_handle<promise_type>;

private:
    Handle handle_{};

public:
    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool valid() const { return bool(handle_); }
};

// Identifies a started routine; StopCoroutine takes it. 0 is "none".
using RoutineId = std::uint64_t;

}  // namespace eng
