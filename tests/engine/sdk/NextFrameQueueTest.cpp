// The next-frame delivery the SDKs answer through: when a call runs, in which order, and what
// happens to a call whose owner is gone or that throws.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/sdk/NextFrameQueue.h"
#include "tests/support/TestWorld.h"

using namespace eng;
using testing_support::TestWorld;

namespace {

// Runs its queue at the start of every frame, as the SDK systems do.
class QueueSystem : public EngineSystem {
public:
    NextFrameQueue queue{"a test call"};
    void OnFrameStart() override { queue.RunDue(Engine::Current().time()); }
};

class Owner : public Component {};

struct Ran {
    std::string name;
    std::int64_t frame;
    bool operator==(const Ran&) const = default;
    friend void PrintTo(const Ran& r, std::ostream* os) { *os << r.name << "@" << r.frame; }
};

class NextFrameQueueTest : public testing::Test {
protected:
    TestWorld world_;
    NextFrameQueue& queue_ = world_.engine().AddSystem(std::make_unique<QueueSystem>()).queue;
    std::vector<Ran> ran_;

    std::int64_t Frame() { return world_.engine().time().frameCount; }
    std::function<void()> Record(std::string name) {
        return [this, name = std::move(name)] { ran_.push_back({name, Frame()}); };
    }
};

TEST_F(NextFrameQueueTest, CallsRunInLaterFramesByDueTimeThenPostingOrder) {
    const std::int64_t f = Frame();
    // Frames last 1/60 s here: 0.03 s and 0.02 s are both first due two frames on.
    queue_.Post(Record("slow"), 0.03);
    queue_.Post(Record("first"));
    queue_.Post(Record("second"));
    queue_.Post(Record("quick"), 0.02);
    queue_.Post(Record("third frame"), 0, 3);
    queue_.Post([this] {
        ran_.push_back({"outer", Frame()});
        queue_.Post(Record("posted while running"));
    });
    EXPECT_TRUE(ran_.empty()) << "nothing runs inside the call that posts it";

    world_.RunFrames(4);
    EXPECT_EQ(ran_, (std::vector<Ran>{{"first", f + 1},
                                      {"second", f + 1},
                                      {"outer", f + 1},
                                      {"posted while running", f + 2},  // due at f + 1's time
                                      {"quick", f + 2},
                                      {"slow", f + 2},
                                      {"third frame", f + 3}}));
    EXPECT_TRUE(queue_.empty());
}

TEST_F(NextFrameQueueTest, ACallWhoseOwnerIsGoneIsDroppedAndTheOthersStillRun) {
    Owner& gone = GameObject::Create("gone").AddComponent<Owner>();
    Owner& kept = GameObject::Create("kept").AddComponent<Owner>();
    Ref<Owner> goneRef(gone);
    // Due two frames on: a destroy takes effect at the end of the next frame.
    queue_.Post(gone, Record("gone"), 0, 2);
    queue_.Post(kept, Record("kept"), 0, 2);
    queue_.Post(Record("unowned"), 0, 2);
    Destroy(gone.gameObject());
    world_.RunFrames(1);
    ASSERT_FALSE(goneRef) << "the owner is destroyed before its call is due";
    EXPECT_TRUE(ran_.empty());

    world_.RunFrames(1);
    ASSERT_EQ(ran_.size(), 2u);
    EXPECT_EQ(ran_[0].name, "kept");
    EXPECT_EQ(ran_[1].name, "unowned");
    EXPECT_TRUE(queue_.empty()) << "a dropped call is gone, not kept for later";
}

TEST_F(NextFrameQueueTest, AThrowingCallIsLoggedAndTheRestOfTheFrameStillRuns) {
    queue_.Post([] { throw std::runtime_error("boom"); });
    queue_.Post([] { throw 7; });
    queue_.Post(Record("after"));
    world_.RunFrames(1);

    EXPECT_GE(world_.log().IndexOf("Exception in a test call: boom"), 0);
    EXPECT_GE(world_.log().IndexOf("Exception in a test call: unknown exception"), 0);
    ASSERT_EQ(ran_.size(), 1u);
    EXPECT_EQ(ran_[0].name, "after");
}

}  // namespace
