// Scenes, templates, finds, transforms, random and resources.
#include <gtest/gtest.h>

#include <fstream>
#include <glm/gtc/epsilon.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "tests/support/TestWorld.h"

using namespace eng;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

class Marker : public Component {
public:
    int value = 0;
};

// Asks for the next scene from inside an Update, in the middle of a frame, which is where the
// timing of a load matters.
class LoadsNextOnUpdate : public Component {
public:
    void Update() override { SceneManager::LoadScene("Second"); }
};

struct SceneTest : ::testing::Test {
    TestWorld world{{.registerContent = false}};
    // Only registers the two builders, which run when their scene is loaded. The order gives the
    // build indices, First 0 and Second 1, and the latter appears in the log line checked below.
    void SetUp() override {
        world.engine().AddSceneToBuild("First", [](Scene& s) {
            s.CreateGameObject("Loader").AddComponent<LoadsNextOnUpdate>();
            s.CreateGameObject("Keeper").AddComponent<Marker>();
        });
        world.engine().AddSceneToBuild("Second", [](Scene& s) { s.CreateGameObject("Fresh"); });
    }
};

TEST_F(SceneTest, LoadTakesEffectAtEndOfFrameAndMarkedObjectsSurvive) {
    world.LoadScene("First");
    // A handle, because it is asked again after its object is gone; Keeper survives the load.
    Ref<LoadsNextOnUpdate> loader = FindObjectOfType<LoadsNextOnUpdate>();
    Marker* keeper = FindObjectOfType<Marker>();
    keeper->value = 7;
    DontDestroyOnLoad(keeper->gameObject());
    world.RunFrames(1);
    EXPECT_FALSE(loader) << "handles to the old scene read empty";
    EXPECT_EQ(world.sceneName(), "Second");
    ASSERT_NE(GameObject::Find("Keeper"), nullptr);
    // The value set before the load shows that this is the same component carried over and not a
    // new one.
    EXPECT_EQ(FindObjectOfType<Marker>()->value, 7);
    EXPECT_NE(GameObject::Find("Fresh"), nullptr);
    EXPECT_TRUE(world.log().Contains("scene loaded: Second (1)"));
}

TEST_F(SceneTest, LoadIsNotVisibleInsideTheRequestingFrame) {
    world.LoadScene("First");
    // A survivor looks at the active scene after the load was asked for in the same frame.
    struct Checker : Component {
        std::string sceneInLateUpdate;
        // Runs after the Update that asked for the load, in the same frame, so it sees whether the
        // switch has already happened.
        void LateUpdate() override { sceneInLateUpdate = SceneManager::GetActiveScene().name(); }
    };
    auto& checker = GameObject::Create("Checker").AddComponent<Checker>();
    // Keeps the checker alive through the load, so that the test can still read what it saw.
    DontDestroyOnLoad(checker.gameObject());
    world.RunFrames(1);
    EXPECT_EQ(checker.sceneInLateUpdate, "First");
    EXPECT_EQ(world.sceneName(), "Second");
}

TEST_F(SceneTest, UnknownScenesAreLoggedAndIgnored) {
    world.LoadScene("First");
    world.engine().LoadScene("Nowhere");
    // Out of range, as only indices 0 and 1 are registered.
    world.engine().LoadScene(42);
    EXPECT_FALSE(world.engine().sceneLoadPending());
    // One error for the unknown name and one for the unknown index; neither leaves a load pending.
    EXPECT_EQ(world.log().CountLevel(LogLevel::Error), 2);
}

TEST_F(SceneTest, TemplatesBuildFreshCopiesAndPlacedCopiesUseTheirTemplate) {
    int builds = 0;
    PrefabRef truck = MakePrefab("Truck", [&](GameObject& root) {
        // Counts how often the template is really built: making the prefab builds nothing, and
        // each Instantiate builds once.
        ++builds;
        root.setTag("Player");
        root.AddComponent<Marker>().value = 5;
        GameObject& wheel = root.scene().CreateGameObject("Wheel");
        // With false the local pose is kept as it is under the new parent.
        wheel.transform().SetParent(&root.transform(), false);
        wheel.transform().setLocalPosition({1, 0, 0});
    });
    GameObject& placed = Instantiate(truck, {10, 0, 0}, Transform::FromEuler({0, 90, 0}));
    placed.GetComponent<Marker>()->value = 99;  // a change to the placed copy
    // Given a placed object, Instantiate goes back to the template it was made from and builds
    // that again.
    GameObject& copy = Instantiate(placed);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(copy.GetComponent<Marker>()->value, 5) << "copies come from the template, not the instance";
    // The contents come from the template but the pose from the placed copy. The wheel's position
    // below shows that the rotation came along as well.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(copy.transform().position(), glm::vec3(10, 0, 0), 1e-4f)));
    Transform* wheel = copy.transform().Find("Wheel");
    ASSERT_NE(wheel, nullptr);
    // Yaw 90 turns local +x to world -z.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(wheel->position(), glm::vec3(10, 0, -1), 1e-4f)));
    // The tag is set by the builder, so the two copies are found, and the template adds no third.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 2u);

    GameObject& plain = GameObject::Create("Plain");
    // An object made with Create has no template to build from.
    EXPECT_THROW(Instantiate(plain), std::runtime_error);
}

TEST(TransformTest, WorldPoseThroughParentsAndEulerRoundTrip) {
    TestWorld world{{.registerContent = false}};
    GameObject& parent = GameObject::Create("P");
    parent.transform().setPosition({0, 0, 5});
    parent.transform().setEulerAngles({0, 90, 0});
    GameObject& child = GameObject::Create("C");
    child.transform().setPosition({1, 2, 3});
    // With true the child keeps its place in the world, so its local pose is worked out anew from
    // the turned and shifted parent.
    child.transform().SetParent(&parent.transform(), true);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child.transform().position(), glm::vec3(1, 2, 3), 1e-4f)));
    // Forward is +z without rotation, and a yaw of 90 turns it to +x.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(parent.transform().forward(), glm::vec3(1, 0, 0), 1e-5f)));
    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 45, 0), glm::vec3(0, 270, 5)}) {
        glm::vec3 back = Transform::ToEuler(Transform::FromEuler(e));
        glm::quat a = Transform::FromEuler(e), b = Transform::FromEuler(back);
        // Rotations are compared and not angles, because different Euler triples can describe the
        // same rotation. A quaternion and its negative do too, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    // Pitch down is positive x.
    parent.transform().setEulerAngles({30, 0, 0});
    EXPECT_LT(parent.transform().forward().y, 0);
}

// A grandchild's cached pose and its version follow every change above it: a move of the root,
// a re-parenting of the middle, and a parent moved after the child's pose was last read.
TEST(TransformTest, CachedPoseAndVersionFollowChangesUpTheChain) {
    TestWorld world{{.registerContent = false}};
    Transform& root = GameObject::Create("Root").transform();
    Transform& middle = GameObject::Create("Middle").transform();
    Transform& leaf = GameObject::Create("Leaf").transform();
    Transform& other = GameObject::Create("Other").transform();
    middle.SetParent(&root, false);
    leaf.SetParent(&middle, false);
    leaf.setLocalPosition({0, 0, 1});
    other.setPosition({100, 0, 0});
    auto near = [](glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); };

    // Versions are only compared for being equal or not; by how much they move is left open.
    std::uint64_t seen = leaf.version();
    EXPECT_TRUE(near(leaf.position(), {0, 0, 1}));
    root.setPosition({0, 5, 0});
    EXPECT_NE(leaf.version(), seen);
    EXPECT_TRUE(near(leaf.position(), {0, 5, 1}));

    seen = leaf.version();
    EXPECT_EQ(leaf.version(), seen) << "reading a pose is no change";
    // The local poses are kept, so the middle jumps to the new parent at x = 100 and the leaf
    // stays 1 along z from it.
    middle.SetParent(&other, false);
    EXPECT_NE(leaf.version(), seen);
    EXPECT_TRUE(near(leaf.position(), {100, 0, 1}));

    // The middle's pose was read before its parent moved; the leaf's cache must not be trusted.
    EXPECT_TRUE(near(middle.position(), {100, 0, 0}));
    seen = leaf.version();
    other.setRotation(Transform::FromEuler({0, 90, 0}));
    EXPECT_NE(leaf.version(), seen);
    // The yaw of 90 turns the leaf's offset from +z to +x, giving 100 + 1.
    EXPECT_TRUE(near(leaf.position(), {101, 0, 0}));
    EXPECT_TRUE(near(root.position(), {0, 5, 0})) << "the old parent stays where it was";
}

TEST(RandomTest, IntegerRangesExcludeTheTopRealRangesIncludeIt) {
    TestWorld world{{.registerContent = false}};
    bool sawZero = false, sawTwo = false;
    // Enough draws that an even spread all but surely hits both 0 and 2.
    for (int i = 0; i < 2000; ++i) {
        int v = Random::range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawZero |= v == 0;
        sawTwo |= v == 2;
        float f = Random::range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawZero && sawTwo);
    // An empty integer range returns its lower bound.
    EXPECT_EQ(Random::range(4, 4), 4);
    Random::initState(42);
    int a = Random::range(0, 1000000);
    // Seeding again restarts the sequence, so the first draw after it has to repeat.
    Random::initState(42);
    EXPECT_EQ(Random::range(0, 1000000), a);
}

struct NumberAsset : Asset {
    int n = 0;
};

TEST(ResourcesTest, LoadedOnceByNameAndTypeChecked) {
    TempDir content;
    // The stream is a temporary that closes at the end of the statement, so the file is fully
    // written before the engine reads it.
    std::ofstream(content.path() / "Numbers.json") << R"({"type": "Number", "n": 3})";
    std::ofstream(content.path() / "Broken.json") << "{ not json";
    EngineConfig config;
    config.contentDir = content.path();
    // Built directly because this test needs its own content directory.
    Engine engine(config);
    LogCapture log;
    // The "type" field in the file picks this function; at() throws if "n" is absent.
    engine.resources().RegisterType("Number", [](const nlohmann::json& d) {
        auto a = std::make_shared<NumberAsset>();
        a->n = d.at("n");
        return a;
    });
    auto first = Resources::Load<NumberAsset>("Numbers");
    auto second = Resources::Load<NumberAsset>("Numbers");
    ASSERT_TRUE(first);
    // Both calls return the same object, and the load count of 1 confirms that the second read no
    // file.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->n, 3);
    EXPECT_EQ(engine.resources().loadCount("Numbers"), 1);
    EXPECT_EQ(Resources::Load<NumberAsset>("Missing"), nullptr);
    EXPECT_EQ(Resources::Load<NumberAsset>("Broken"), nullptr);
    // The missing and the malformed file each return null and log one error.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

}  // namespace
