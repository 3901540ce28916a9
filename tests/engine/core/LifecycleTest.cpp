// The frame order and lifecycle contracts: the order of hooks across objects, Start before the
// first Update, deferred destroy, handles that read empty, and the exception boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "tests/support/TestWorld.h"

using namespace eng;
using testing_support::TestWorld;

namespace {

// Global because the components are created by type alone, with no way to hand them a list; while
// it is null nothing is recorded.
std::vector<std::string>* g_trace = nullptr;
// Entries read "object.hook", such as "A.Awake", so one list shows the order across objects.
void Trace(const Component& c, const char* hook) {
    if (g_trace) g_trace->push_back(c.gameObject().name() + "." + hook);
}

class Recorder : public Component {
public:
    void Awake() override { Trace(*this, "Awake"); }
    void OnEnable() override { Trace(*this, "OnEnable"); }
    void Start() override { Trace(*this, "Start"); }
    void FixedUpdate() override { Trace(*this, "FixedUpdate"); }
    void Update() override { Trace(*this, "Update"); }
    void LateUpdate() override { Trace(*this, "LateUpdate"); }
    void OnDisable() override { Trace(*this, "OnDisable"); }
    void OnDestroy() override { Trace(*this, "OnDestroy"); }
};

class Counter : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Creates an object from its Update, once.
class Spawner : public Component {
public:
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        // Traced before the Create below, since B's Awake and OnEnable run inside that call and
        // must come after this entry.
        Trace(*this, "spawns B");
        GameObject::Create("B").AddComponent<Recorder>();
    }
};

class Thrower : public Component {
public:
    int updates = 0;
    void Update() override {
        // Counted before the throw, so the count shows how often the engine came back to a
        // component that fails each time.
        ++updates;
        throw std::runtime_error("boom");
    }
};

struct LifecycleTest : ::testing::Test {
    TestWorld world{{.registerContent = false}};
    std::vector<std::string> trace;
    void SetUp() override { g_trace = &trace; }
    // The world is destroyed after this, and the trace before the world, as members go in reverse
    // order. A hook that ran during that teardown would otherwise write to a dead vector.
    void TearDown() override { g_trace = nullptr; }
};

TEST_F(LifecycleTest, HooksRunInTheDocumentedOrderAcrossTwoObjects) {
    world.engine().BeginConstruction();
    GameObject::Create("A").AddComponent<Recorder>();
    GameObject::Create("B").AddComponent<Recorder>();
    world.engine().EndConstruction();
    world.RunFrames(1);
    GameObject* a = GameObject::Find("A");
    // Destroyed between frames, A gets no FixedUpdate, Update or LateUpdate in frame 2, only its
    // OnDisable and OnDestroy at the end.
    Destroy(*a);
    world.RunFrames(1);

    // With a 1/60 s frame and a 0.02 s step, frame 1 has no fixed step (0.0167 s), frame 2 one.
    const std::vector<std::string> expected = {
        "A.Awake",       "A.OnEnable", "B.Awake",      "B.OnEnable",  // construction
        "A.Start",       "B.Start",    "A.Update",     "B.Update",    "A.LateUpdate",
        "B.LateUpdate",                                                               // frame 1
        "B.FixedUpdate", "B.Update",   "B.LateUpdate", "A.OnDisable", "A.OnDestroy",  // frame 2
    };
    // Awake and OnEnable run in pairs, object by object, while the later hooks go through all
    // objects before the next hook begins: both Starts come before the first Update.
    EXPECT_EQ(trace, expected);
}

TEST_F(LifecycleTest, ObjectCreatedInUpdateStartsBeforeItsFirstUpdateNextFrame) {
    GameObject::Create("A").AddComponent<Spawner>();
    // The first frame spawns B and the second starts it. B gets no LateUpdate in the frame that
    // created it.
    world.RunFrames(2);
    const std::vector<std::string> expected = {"A.spawns B", "B.Awake",  "B.OnEnable",
                                               "B.Start",    "B.Update", "B.LateUpdate"};
    // The spawn happens inside A's Update; B's Awake and OnEnable run at once, Start next frame.
    std::vector<std::string> got(trace.begin(), trace.end());
    // Whether a fixed step falls into these frames depends on the frame and step lengths, which
    // this test is not about.
    std::erase_if(got, [](const std::string& s) { return s.rfind("B.FixedUpdate", 0) == 0; });
    EXPECT_EQ(got, expected);
}

TEST_F(LifecycleTest, DestroyIsDeferredAndHandlesReadEmptyAfterwards) {
    GameObject& go = GameObject::Create("Doomed");
    Counter& counter = go.AddComponent<Counter>();
    GameObject& child = GameObject::Create("Child");
    child.transform().SetParent(&go.transform());
    // The handles are taken while everything is alive, one for the object, one for its component
    // and one for its child, to see each of them turn empty.
    Ref<GameObject> goRef = go;
    Ref<Counter> counterRef = counter;
    Ref<GameObject> childRef = child;
    world.RunFrames(1);
    EXPECT_EQ(counter.updates, 1);

    Destroy(go);
    EXPECT_TRUE(goRef) << "the object stays until the end of the frame";
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr) << "finds skip an object being destroyed";
    world.RunFrames(1);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(counterRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    // An empty handle throws when used, where a plain pointer would reach into freed memory.
    EXPECT_THROW(counterRef->updates++, NullReferenceError);
}

TEST_F(LifecycleTest, DisabledComponentsAndInactiveObjectsGetNoUpdates) {
    GameObject& go = GameObject::Create("A");
    Counter& c = go.AddComponent<Counter>();
    world.RunFrames(2);
    c.setEnabled(false);
    world.RunFrames(2);
    c.setEnabled(true);
    go.SetActive(false);
    world.RunFrames(2);
    go.SetActive(true);
    world.RunFrames(1);
    // Two frames at the start and one at the end count; the two with the component disabled and
    // the two with the object inactive do not.
    EXPECT_EQ(c.updates, 3);
}

TEST_F(LifecycleTest, AwakeWaitsForActivationAndStartRunsOnce) {
    GameObject& parent = GameObject::Create("P");
    // Must come before the component is added below, because on an active object Awake would run
    // at once.
    parent.SetActive(false);
    GameObject& go = GameObject::Create("A");
    go.transform().SetParent(&parent.transform());
    go.AddComponent<Recorder>();
    world.RunFrames(1);
    EXPECT_TRUE(trace.empty());
    parent.SetActive(true);
    world.RunFrames(1);
    // Off and on again with no frame between: OnDisable and OnEnable still run each time, since
    // SetActive calls them directly.
    parent.SetActive(false);
    parent.SetActive(true);
    world.RunFrames(1);
    int starts = int(std::count(trace.begin(), trace.end(), "A.Start"));
    int awakes = int(std::count(trace.begin(), trace.end(), "A.Awake"));
    EXPECT_EQ(awakes, 1);
    EXPECT_EQ(starts, 1);
    // One OnEnable from the first activation and one from the second; Awake and Start are not
    // repeated.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "A.OnEnable"), 2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "A.OnDisable"), 1);
}

TEST_F(LifecycleTest, ObjectsShownOrHiddenWhileACopyIsBuiltAreSwitchedAsAtAnyOtherTime) {
    GameObject& shown = GameObject::Create("Shown");
    shown.AddComponent<Recorder>();
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.AddComponent<Recorder>();
    hidden.SetActive(false);
    world.RunFrames(1);
    // Drops the hooks of the setup, so that the comparison starts with the build.
    trace.clear();
    // MakePrefab only keeps this function; it runs inside Instantiate below, when the copy is
    // made.
    auto prefab = MakePrefab("Switcher", [&](GameObject& root) {
        root.AddComponent<Recorder>();
        shown.SetActive(false);  // off at once
        hidden.SetActive(true);  // on once the copy is built, with it
        // Marks the end of the build: entries before it happened while the function ran, those
        // after it once the copy was complete.
        Trace(*root.GetComponent<Recorder>(), "built");
    });
    Instantiate(prefab);
    // Hidden shows OnEnable without Awake, because it was awake before it was first switched off.
    EXPECT_EQ(trace, (std::vector<std::string>{"Shown.OnDisable", "Switcher(Clone).built", "Switcher(Clone).Awake",
                                               "Switcher(Clone).OnEnable", "Hidden.OnEnable"}));
}

// The same for components of objects made before the copy: one switched on while it is built
// comes on with it, one switched off goes off at once, and each keeps its Update to match.
TEST_F(LifecycleTest, ComponentsSwitchedWhileACopyIsBuiltAreSwitchedAsAtAnyOtherTime) {
    Recorder& on = GameObject::Create("On").AddComponent<Recorder>();
    Recorder& off = GameObject::Create("Off").AddComponent<Recorder>();
    // Awake has already run for this component, as it was added to an active object, so switching
    // it on later gives OnEnable alone.
    off.setEnabled(false);
    world.RunFrames(1);
    trace.clear();
    auto prefab = MakePrefab("Switcher", [&](GameObject& root) {
        root.AddComponent<Recorder>();
        on.setEnabled(false);
        off.setEnabled(true);
        Trace(*root.GetComponent<Recorder>(), "built");
    });
    Instantiate(prefab);
    EXPECT_EQ(trace, (std::vector<std::string>{"On.OnDisable", "Switcher(Clone).built", "Switcher(Clone).Awake",
                                               "Switcher(Clone).OnEnable", "Off.OnEnable"}));
    trace.clear();
    world.RunFrames(1);
    // The hooks alone do not prove that the update list was changed too, so one more frame checks
    // which of the two is really updated.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "On.Update"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Off.Update"), 1);
}

TEST_F(LifecycleTest, AnExceptionIsLoggedWithComponentAndHookAndPlayGoesOn) {
    Thrower& t = GameObject::Create("Bad").AddComponent<Thrower>();
    Counter& c = GameObject::Create("Good").AddComponent<Counter>();
    world.RunFrames(3);
    // The exception costs Bad neither its later updates nor Good its turn in the same frame.
    EXPECT_EQ(t.updates, 3);
    EXPECT_EQ(c.updates, 3);
    EXPECT_TRUE(world.log().Contains("Exception in Thrower.Update on 'Bad': boom", LogLevel::Error));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
    struct Fixed : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    Fixed& f = GameObject::Create("F").AddComponent<Fixed>();
    world.RunSeconds(1.0);
    // One second holds 50 steps of 0.02 s.
    EXPECT_EQ(f.steps, 50);
    Time::setTimeScale(0);
    world.RunSeconds(1.0);
    EXPECT_EQ(f.steps, 50) << "nothing steps at time scale 0";
    Time::setTimeScale(2);
    world.RunSeconds(1.0);
    // At double speed one real second is two of game time, so 100 steps are added to the 50. The
    // tolerance of one covers a step that falls just on either side of the end.
    EXPECT_NEAR(f.steps, 150, 1);
}

}  // namespace
