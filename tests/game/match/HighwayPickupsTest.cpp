// The highway's coin pool, hand-placed pickups and the endless road.
#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/match/KDX_CollectableObjects.h"
#include "game/match/KDX_RoadPooling.h"
#include "tests/game/match/HighwayFixture.h"

using namespace match_test;

namespace {

// The one string names the prefab and tags its root, so a pooled coin can be traced back to its
// template by tag alone.
eng::PrefabRef CoinPrefab(const std::string& tag) {
    return eng::MakePrefab(tag, [tag](eng::GameObject& root) {
        root.setTag(tag);
        root.AddComponent<eng::BoxCollider>().isTrigger = true;
    });
}

// The comparison is exact on purpose: a coin has to take over a lane marker's x unaltered, and
// even a slight sideways offset counts as off the lane.
bool OnALane(float x) {
    for (float lane : kLaneX)
        if (x == lane) return true;
    return false;
}

TEST_F(HighwayTest, EachCoinTemplateGivesOneCoinOnALaneFarAhead) {
    // Filled before PlayHighway(), because BuildScene copies the list into the pool while the
    // scene loads.
    coinTemplates = {CoinPrefab("HundredCoins"), CoinPrefab("FiftyCoins"), CoinPrefab("Battery")};
    PlayHighway();
    ASSERT_EQ(coins().pooledObjects.size(), 3u);
    const float player = vehicle().transform().position().z;
    // Same order as coinTemplates: the loop expects pooledObjects[i] to come from template i.
    const char* tags[] = {"HundredCoins", "FiftyCoins", "Battery"};
    for (std::size_t i = 0; i < 3; ++i) {
        eng::GameObject& c = *coins().pooledObjects[i];
        EXPECT_EQ(c.tag(), tags[i]);
        EXPECT_EQ(c.transform().parent(), &coins().transform());
        EXPECT_TRUE(OnALane(c.transform().position().x));
        EXPECT_GE(c.transform().position().z, player + 100);
        EXPECT_LE(c.transform().position().z, player + 4999);
    }
}

// A coin more than 20 m behind, or farther than the pool's radius, is put ahead again and shown.
TEST_F(HighwayTest, ACoinLeftBehindIsPutAheadAgainAndShown) {
    coinTemplates = {CoinPrefab("HundredCoins")};
    PlayHighway();
    eng::GameObject& coin = *coins().pooledObjects[0];
    body().isKinematic = true;  // the player holds still
    // The first two cases pin the limit behind the player: 20 m exactly stays, 21 m goes. The
    // third is only 15 m behind, but outside a radius of 10, so distance alone recycles it.
    struct Case {
        float behind, radius;
        bool recycled;
    } cases[] = {{20, 6000, false}, {21, 6000, true}, {15, 10, true}};
    for (const Case& c : cases) {
        coins().distance = c.radius;
        PlayerAt(1000);
        coin.transform().setPosition({kLaneX[0], 0, 1000 - c.behind});
        // Switched off, the coin shows at the end whether the pool took it up again: active means
        // recycled, inactive means it was left alone.
        coin.SetActive(false);  // collected
        world.RunFrames(1);
        const float z = coin.transform().position().z - vehicle().transform().position().z;
        EXPECT_EQ(coin.activeSelf(), c.recycled) << c.behind << " m behind";
        if (c.recycled) {
            EXPECT_GE(z, 99.5f);
        } else {
            // A coin that was not recycled is still behind the player, at about -20 in the first
            // case.
            EXPECT_LT(z, 0);
        }
    }
}

TEST_F(HighwayTest, CollectablesAreTaggedByNameAndSpinOnlyNearThePlayer) {
    PlayHighway();
    eng::Scene& s = world.engine().activeScene();
    eng::GameObject& group = s.CreateGameObject("pickups");
    auto& sorter = group.AddComponent<KDX_CollectableObjects>();
    sorter.hundredDollarsName = "Coin100";
    sorter.batteryName = "Cell";
    // The two Coin100 children at 49 m and 51 m bracket the distance within which pickups spin;
    // they share a name, so only the distance can tell them apart.
    struct Child {
        const char* name;
        float z;
        const char* tag;
        bool spins;
    } children[] = {{"Coin100", 49, "HundredCoins", true},
                    {"Cell", 20, "Battery", true},
                    {"Bush", 10, "Untagged", true},  // no kind, still spun
                    {"Coin100", 51, "HundredCoins", false}};
    const glm::vec3 player = vehicle().transform().position();
    for (const Child& c : children) {
        eng::GameObject& go = s.CreateGameObject(c.name);
        go.transform().SetParent(&group.transform(), false);
        go.transform().setPosition(player + glm::vec3(0, 0, c.z));
    }
    world.RunFrames(1);
    pool().playerVehicle = nullptr;
    body().isKinematic = true;  // the player holds still
    world.RunSeconds(0.5);
    ASSERT_EQ(sorter.collectableObjects.size(), 4u);
    EXPECT_EQ(sorter.hundredDollars.size(), 2u);
    EXPECT_EQ(sorter.batteries.size(), 1u);
    EXPECT_TRUE(sorter.fiftyDollars.empty());
    for (std::size_t i = 0; i < 4; ++i) {
        eng::Transform& t = *sorter.collectableObjects[i];
        EXPECT_EQ(t.gameObject().tag(), children[i].tag) << i;
        // The absolute value lets a spin in either direction count.
        const float turned = std::abs(t.localEulerAngles().y);
        if (children[i].spins) {
            EXPECT_GT(turned, 10) << i;
        } else {
            EXPECT_LT(turned, 1e-3f) << i;
        }
    }
}

// ---- the road

// A road kind: an asphalt slab of `length` m on the asphalt layer under a kerb that is not.
constexpr int kAsphalt = 10;
eng::PrefabRef RoadKind(const std::string& name, float length) {
    return eng::MakePrefab(name, [length](eng::GameObject& root) {
        eng::GameObject& slab = root.scene().CreateGameObject("asphalt");
        slab.transform().SetParent(&root.transform(), false);
        slab.setLayer(kAsphalt);
        slab.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box({12, 0.2f, length});
        slab.AddComponent<eng::MeshRenderer>();
        eng::GameObject& sign = root.scene().CreateGameObject("sign");  // sticks out; not asphalt
        sign.transform().SetParent(&root.transform(), false);
        // Centred at z = length, the sign reaches past the slab's far end, so a measurement that
        // took in its mesh would come out longer than `length`.
        sign.transform().setLocalPosition({8, 1, length});
        sign.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box({1, 2, 6});
        sign.AddComponent<eng::MeshRenderer>();
    });
}

// Runs on a bare TestWorld without a match: the road pool only needs a transform to follow. `road`
// and `ref` stay null until Build() has loaded the scene, so each test calls it first.
struct RoadTest : ::testing::Test {
    testing_support::TestWorld world;
    KDX_RoadPooling* road = nullptr;
    eng::GameObject* ref = nullptr;

    void Build(std::vector<float> lengths, int copies) {
        world.engine().AddSceneToBuild("road", [lengths, copies, this](eng::Scene& s) {
            ref = &s.CreateGameObject("reference");
            auto& pool = s.CreateGameObject("KDX_RoadPooling").AddComponent<KDX_RoadPooling>();
            // A bit mask, not a layer number: layer 10 becomes bit 10, while the slab itself
            // carries the plain number.
            pool.asphaltLayer = 1u << kAsphalt;
            pool.roadAmountInPool = copies;
            for (std::size_t k = 0; k < lengths.size(); ++k) {
                // Each template stands at z = 30, which is where the first segment is expected to
                // lie.
                eng::GameObject& t = eng::Instantiate(RoadKind("kind" + std::to_string(k), lengths[k]),
                                                      {0, 0, 30}, glm::quat(1, 0, 0, 0));
                pool.roadObjects.push_back({&t});
            }
            road = &pool;
        });
        world.LoadScene("road");
        road->reference = &ref->transform();
    }
    float Z(std::size_t i) { return road->roads[i]->transform().position().z; }
};

TEST_F(RoadTest, SegmentsAreLaidEndToEndAndJumpAheadOnceFarBehind) {
    Build({50, 50}, 10);
    ASSERT_EQ(road->roads.size(), 20u);
    EXPECT_EQ(road->roadLength, (std::vector<float>{50, 50}));  // the kerb sign does not count
    // Two kinds of 10 copies make 20 segments, from z = 30 to z = 980 in steps of 50.
    for (std::size_t i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(Z(i), 30 + 50.0f * float(i)) << i;
    for (const auto& kind : road->roadObjects) EXPECT_FALSE(kind.roadObject->activeSelf());
    ref->transform().setPosition({0, 0, 130});  // exactly 100 m past the first: it stays
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(Z(0), 30);
    ref->transform().setPosition({0, 0, 130.5f});
    world.RunFrames(1);
    // The jump is the length of the whole road, 20 × 50 = 1000 m, so 30 becomes 1030. Segment 1,
    // only 50.5 m behind the reference, keeps its place.
    EXPECT_FLOAT_EQ(Z(0), 1030);
    EXPECT_FLOAT_EQ(Z(1), 80);
}

TEST_F(RoadTest, KindsOfDifferentLengthsLeaveNoGapAfterManyJumps) {
    Build({40, 60, 25}, 4);
    // One round of the pool is 4 × (40 + 60 + 25) = 500 m, so 3000 m sends the segments round
    // several times. Steps of 7 m are shorter than the shortest segment, as in a steady drive.
    for (float z = 0; z < 3000; z += 7) {
        ref->transform().setPosition({0, 0, z});
        world.RunFrames(1);
    }
    std::vector<std::pair<float, float>> spans;
    // The kinds take turns in `roads`, hence i % 3: segment 4 is of kind 1 and spans 60 m from its
    // position.
    for (std::size_t i = 0; i < road->roads.size(); ++i)
        spans.push_back({Z(i), Z(i) + road->roadLength[i % 3]});
    // After the jumps, pool order no longer follows the road, so the spans are sorted by start
    // before neighbours are compared. The check is two-sided: an overlap fails just as a gap does.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_NEAR(spans[i].first, spans[i - 1].second, 1e-2f)
            << "between segments " << i - 1 << " and " << i;
    EXPECT_GT(spans.back().second, 3000);  // the road still reaches ahead of the reference
}

}  // namespace
