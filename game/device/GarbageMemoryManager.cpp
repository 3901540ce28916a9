#include "game/device/GarbageMemoryManager.h"

#include "engine/services/MemoryReadout.h"

void GarbageMemoryManager::Start() {
    eng::GarbageCollector::setMode(eng::GarbageCollectorMode::Disabled);
}

void GarbageMemoryManager::Update() {
    const std::int64_t mem = eng::MemoryReadout::BytesInUse();
    // Less in use than last frame: a collection has happened.
    if (mem < lastFrameMemory) nextCollectAt = mem + kCollectAfterAllocating;
    if (mem > kHighWater) {
        eng::GarbageCollector::Collect(0);
    } else if (mem >= nextCollectAt) {
        // The slice is in nanoseconds; the quotient is passed on as nanoseconds, as the game does.
        eng::GarbageCollector::CollectIncremental(eng::GarbageCollector::incrementalTimeSliceNanoseconds() /
                                                  1'000'000);
    }
    lastFrameMemory = mem;
}
