// Named messages with and without a required receiver, and the multicast event.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/support/TestWorld.h"

using namespace eng;
using testing_support::TestWorld;

namespace {

class Horn : public Component {
public:
    int honks = 0;
    float lastVolume = 0;
    // Each message name is tied to a handler in the constructor. The second handler unpacks its
    // argument as exactly a float: a sender that passed 0.5 instead of 0.5f would make the
    // any_cast throw.
    Horn() {
        Answer("Horn", [this] { ++honks; });
        Answer("SetVolume", [this](const std::any& a) { lastVolume = std::any_cast<float>(a); });
    }
};

struct MessagingTest : ::testing::Test {
    TestWorld world{{.registerContent = false}};
};

TEST_F(MessagingTest, BroadcastReachesActiveDescendantsSendOnlyTheObject) {
    GameObject& car = GameObject::Create("Car");
    Horn& own = car.AddComponent<Horn>();
    GameObject& cab = GameObject::Create("Cab");
    cab.transform().SetParent(&car.transform());
    Horn& child = cab.AddComponent<Horn>();
    GameObject& off = GameObject::Create("Off");
    off.transform().SetParent(&car.transform());
    Horn& inactive = off.AddComponent<Horn>();
    // Deactivated only after the component is in place, so Off does have a handler for the message
    // and is skipped for being inactive.
    off.SetActive(false);

    car.SendMessage("Horn");
    car.BroadcastMessage("Horn");
    car.BroadcastMessage("SetVolume", 0.5f);
    // One honk from SendMessage and one from the broadcast. The child hears only the broadcast.
    EXPECT_EQ(own.honks, 2);
    EXPECT_EQ(child.honks, 1);
    EXPECT_EQ(inactive.honks, 0);
    EXPECT_FLOAT_EQ(child.lastVolume, 0.5f);
}

TEST_F(MessagingTest, MissingReceiverIsAnErrorOnlyWhenRequired) {
    GameObject& go = GameObject::Create("Plain");
    // With the default options a message that nobody answers leaves no error in the log.
    go.BroadcastMessage("EnableController");
    EXPECT_EQ(world.log().CountLevel(LogLevel::Error), 0);
    // The empty braces stand for no argument, needed here to reach the options after it.
    go.BroadcastMessage("EnableController", {}, SendMessageOptions::RequireReceiver);
    EXPECT_TRUE(world.log().Contains("SendMessage EnableController has no receiver!", LogLevel::Error));
}

TEST(EventTest, UnsubscribingDuringRaiseIsSafe) {
    Event<int> ev;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference; it has its real value
    // by the time of the first raise.
    Event<int>::Token second = 0;
    Event<int>::Token first = ev.Subscribe([&](int) {
        calls.push_back("first");
        ev.Unsubscribe(first);   // itself
        ev.Unsubscribe(second);  // one not yet reached: not called in this raise
        // Joins the list during the raise, so its first call comes with the next one.
        ev.Subscribe([&](int) { calls.push_back("late"); });
    });
    second = ev.Subscribe([&](int) { calls.push_back("second"); });
    ev.Raise(1);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
    // Only the late handler is left, as the first raise removed the other two.
    EXPECT_EQ(ev.SubscriberCount(), 1u);
    // A token that was already removed reports false and changes nothing.
    EXPECT_FALSE(ev.Unsubscribe(first));
}

TEST(EventTest, AThrowingHandlerDoesNotStopTheOthers) {
    LogCapture log;
    Event<> ev;
    int after = 0;
    // Subscribed first, so the second handler only runs if the raise carries on after the
    // exception.
    ev.Subscribe([] { throw std::runtime_error("handler failed"); });
    ev.Subscribe([&] { ++after; });
    ev.Raise();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains("handler failed", LogLevel::Error));
}

}  // namespace
