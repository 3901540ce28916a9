// Manual collection control: the arithmetic of when a collection is asked for.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/services/MemoryReadout.h"
#include "game/device/GarbageMemoryManager.h"
#include "tests/support/TestWorld.h"

using eng::CollectionRequest;
using eng::GarbageCollector;
using testing_support::TestWorld;

namespace {

constexpr std::int64_t MiB = 1024 * 1024;

struct GarbageMemoryManagerTest : ::testing::Test {
    TestWorld world;
    GarbageMemoryManager* manager = &eng::GameObject::Create("Memory").AddComponent<GarbageMemoryManager>();

    // One frame at `bytes` in use; the requests of that frame.
    std::vector<CollectionRequest> Frame(std::int64_t bytes) {
        eng::MemoryReadout::SetOverride(bytes);
        GarbageCollector::ClearRequests();
        world.RunFrames(1);
        return GarbageCollector::requests();
    }
};

TEST_F(GarbageMemoryManagerTest, HighMemoryCollectsAtOnceAndADropMovesTheNextStep) {
    // Exactly at the high-water mark is not above it: an incremental step (nothing dropped yet).
    auto at = Frame(128 * MiB);
    EXPECT_EQ(GarbageCollector::mode(), eng::GarbageCollectorMode::Disabled);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0].kind, CollectionRequest::Kind::Incremental);
    EXPECT_EQ(at[0].argument, GarbageCollector::kIncrementalTimeSliceNanoseconds / 1'000'000);
    for (int i = 0; i < 3; ++i) {
        auto r = Frame(129 * MiB);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].kind, CollectionRequest::Kind::Generation);
        EXPECT_EQ(r[0].argument, 0);
    }
    EXPECT_TRUE(Frame(40 * MiB).empty());  // the drop: next step at 48 MiB
    EXPECT_EQ(manager->nextCollectAt, 48 * MiB);
    EXPECT_TRUE(Frame(47 * MiB).empty());
    auto due = Frame(48 * MiB);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].kind, CollectionRequest::Kind::Incremental);
    EXPECT_EQ(manager->lastFrameMemory, 48 * MiB);
}

TEST_F(GarbageMemoryManagerTest, UntilTheFirstDropEveryFrameAsksForAStep) {
    for (std::int64_t mb : {10, 20, 30}) {
        auto r = Frame(mb * MiB);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].kind, CollectionRequest::Kind::Incremental);
    }
    EXPECT_EQ(manager->nextCollectAt, 0);
}

// A block the game takes and fills shows in the readout, in bytes.
TEST(MemoryReadout, ReportsTheHeapInUse) {
    TestWorld world;
    constexpr std::int64_t kBlock = 32 * MiB;
    const std::int64_t before = eng::MemoryReadout::BytesInUse();
    std::unique_ptr<char[]> block(new char[std::size_t(kBlock)]);
    std::memset(block.get(), 1, std::size_t(kBlock));  // touched, so it is resident too
    asm volatile("" : : "r"(block.get()) : "memory");  // and kept: the compiler may not drop it
    const std::int64_t grown = eng::MemoryReadout::BytesInUse() - before;
    EXPECT_GE(grown, kBlock * 3 / 4);
    EXPECT_LE(grown, kBlock * 2) << "bytes, not some other unit";
}

}  // namespace
