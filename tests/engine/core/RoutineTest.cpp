// Timed routines and delayed calls: game time against real time, ending with the owner,
// invoke-repeating and cancel.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/support/TestWorld.h"

using namespace eng;
using testing_support::TestWorld;

namespace {

// Each routine changes its counter or flag only after a wait, so the value tells whether the
// engine resumed it.
class Waiter : public Component {
public:
    int gameTimeDone = 0;
    int realTimeDone = 0;
    int frames = 0;
    int endOfFrames = 0;
    Routine GameTime(float s) {
        co_await WaitForSeconds{s};
        ++gameTimeDone;
    }
    Routine SetAfter(float s, bool& flag) {
        co_await WaitForSeconds{s};
        flag = true;
    }
    Routine RealTime(float s) {
        co_await WaitForSecondsRealtime{s};
        ++realTimeDone;
    }
    Routine CountFrames() {
        while (true) {
            co_await NextFrame{};
            ++frames;
        }
    }
    Routine Outer(bool& reached) {
        // Awaiting another routine runs it to its end first, so gameTimeDone has gone up before
        // the flag is set.
        co_await GameTime(1.0f);
        reached = true;
    }
    Routine AtEndOfFrame() {
        co_await EndOfFrame{};
        ++endOfFrames;
    }
    // Conditions that capture the routine's own locals, by value and by reference.
    Routine UntilCount(int& counter, int& done) {
        int target = 3;
        co_await WaitUntil{[&counter, target] { return counter >= target; }};
        ++done;
        // Captured by reference in the condition below. That holds across the wait because a
        // coroutine's locals live in its frame, which is kept while it is suspended.
        int last = 6;
        co_await WaitWhile{[&] { return counter < last; }};
        ++done;
    }
    Routine Throws() {
        // Waits a frame first, so that the throw happens when the engine resumes the routine.
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }
};

struct RoutineTest : ::testing::Test {
    TestWorld world{{.registerContent = false}};
    // Declared after the world, since members are built in order and Create needs a running
    // engine.
    Waiter& w = GameObject::Create("W").AddComponent<Waiter>();
};

TEST_F(RoutineTest, GameTimeWaitsStallAtTimeScaleZeroRealTimeWaitsDoNot) {
    w.StartCoroutine(w.GameTime(1.0f));
    w.StartCoroutine(w.RealTime(1.0f));
    Time::setTimeScale(0);
    world.RunSeconds(2.0);
    EXPECT_EQ(w.gameTimeDone, 0);
    EXPECT_EQ(w.realTimeDone, 1);
    Time::setTimeScale(1);
    // The two stopped seconds counted for nothing: at 0.9 s of game time the wait is still on, and
    // at 1.1 s it is over.
    world.RunSeconds(0.9);
    EXPECT_EQ(w.gameTimeDone, 0);
    world.RunSeconds(0.2);
    EXPECT_EQ(w.gameTimeDone, 1);
}

TEST_F(RoutineTest, NextFrameNeverResumesInTheFrameItWasStarted) {
    w.StartCoroutine(w.CountFrames());
    world.RunFrames(5);
    // One resumption per frame; a count already made inside StartCoroutine would bring it to 6.
    EXPECT_EQ(w.frames, 5);
}

TEST_F(RoutineTest, NestedRoutineIsAwaitedAndEndOfFrameRunsSameFrame) {
    bool reached = false;
    w.StartCoroutine(w.Outer(reached));
    w.StartCoroutine(w.AtEndOfFrame());
    world.RunFrames(1);
    EXPECT_EQ(w.endOfFrames, 1);
    // With the frame before it this makes about 0.97 s, just short of the 1 s wait; the next 0.1 s
    // takes it past.
    world.RunSeconds(0.95);
    EXPECT_FALSE(reached);
    world.RunSeconds(0.1);
    EXPECT_TRUE(reached);
    EXPECT_EQ(w.gameTimeDone, 1);
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwnerAndWhenItsObjectIsDeactivated) {
    w.StartCoroutine(w.CountFrames());
    world.RunFrames(2);
    w.gameObject().SetActive(false);
    // Reactivating the object does not bring the routine back, so the count stays at 2 from here
    // on.
    w.gameObject().SetActive(true);
    world.RunFrames(2);
    EXPECT_EQ(w.frames, 2);

    // A routine of a destroyed component is dropped, never resumed into freed memory (the
    // sanitizer build checks the memory; the flag that outlives it, that it did not run).
    bool resumed = false;
    Waiter& other = GameObject::Create("O").AddComponent<Waiter>();
    // The wait is still running when its owner is destroyed, and the second that follows goes well
    // beyond it.
    other.StartCoroutine(other.SetAfter(0.5f, resumed));
    Destroy(other.gameObject());
    world.RunSeconds(1.0);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(w.frames, 2) << "the other object's end left this routine alone";
}

TEST_F(RoutineTest, StopCoroutineAndExceptionsInRoutines) {
    RoutineId id = w.StartCoroutine(w.CountFrames());
    world.RunFrames(2);
    // The id names this one routine, which would otherwise count on to 4.
    w.StopCoroutine(id);
    world.RunFrames(2);
    EXPECT_EQ(w.frames, 2);
    w.StartCoroutine(w.Throws());
    world.RunFrames(2);
    // The log has "routine" where the hook's name stands for ordinary callbacks.
    EXPECT_TRUE(world.log().Contains("Exception in Waiter.routine on 'W': routine broke", LogLevel::Error));
}

TEST_F(RoutineTest, WaitUntilAndWaitWhileWithCapturingConditions) {
    int counter = 0, done = 0;
    w.StartCoroutine(w.UntilCount(counter, done));
    // The counter rises by one before each frame. At 3 the first wait ends and done becomes 1; at
    // 6 the second condition turns false and done becomes 2. The checks at 2 and 4 fall on either
    // side of the first step.
    for (int i = 0; i < 10; ++i) {
        ++counter;
        world.RunFrames(1);
        if (counter == 2) {
            EXPECT_EQ(done, 0);
        }
        if (counter == 4) {
            EXPECT_EQ(done, 1);
        }
    }
    EXPECT_EQ(done, 2);
}

TEST_F(RoutineTest, InvokeRepeatingRunsInGameTimeUntilCancelled) {
    int calls = 0, once = 0;
    // The first call comes after 0.5 s and the next ones every 0.25 s.
    w.InvokeRepeating(
        "tick", [&] { ++calls; }, 0.5f, 0.25f);
    w.Invoke(
        "once", [&] { ++once; }, 0.0f);
    world.RunFrames(1);
    EXPECT_EQ(once, 1) << "a zero delay runs in the same frame";
    world.RunSeconds(1.0);  // calls at 0.5, 0.75, 1.0
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(w.IsInvoking("tick"));
    Time::setTimeScale(0);
    world.RunSeconds(1.0);
    EXPECT_EQ(calls, 3);
    Time::setTimeScale(1);
    w.CancelInvoke("tick");
    EXPECT_FALSE(w.IsInvoking("tick"));
    // Without the cancel this second would bring four more calls.
    world.RunSeconds(1.0);
    EXPECT_EQ(calls, 3);
}

TEST_F(RoutineTest, InvokesDieWithTheirOwner) {
    int calls = 0;
    w.Invoke(
        "later", [&] { ++calls; }, 0.5f);
    // Destroys the component alone; its object stays, so the pending call has to end with the
    // component itself.
    Destroy(w);
    world.RunSeconds(1.0);
    EXPECT_EQ(calls, 0);
}

}  // namespace
