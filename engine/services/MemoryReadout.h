#pragma once
// Memory in use, and the collector controls the game asks for. C++ has no collector: a request
// is recorded (tests and the debug panel read the record) and frees nothing.
#include <cstdint>
#include <optional>
#include <vector>

namespace eng {

class MemoryReadout {
public:
    // Bytes of heap the process has in use (the override when one is set).
    static std::int64_t BytesInUse();
    // Makes BytesInUse answer `bytes` in this engine (tests, the memory debug scene).
    static void SetOverride(std::optional<std::int64_t> bytes);
};

enum class GarbageCollectorMode { Enabled, Disabled };

struct CollectionRequest {
    enum class Kind { Full, Generation, Incremental } kind;
    std::int64_t argument;  // generation number, or the time budget in nanoseconds
};

class GarbageCollector {
public:
    static constexpr std::int64_t kIncrementalTimeSliceNanoseconds = 3'000'000;

    static GarbageCollectorMode mode();
    static void setMode(GarbageCollectorMode mode);
    static std::int64_t incrementalTimeSliceNanoseconds() { return kIncrementalTimeSliceNanoseconds; }
    static void Collect();                                     // a full collection
    static void Collect(int generation);                       // one generation at once
    static bool CollectIncremental(std::int64_t nanoseconds);  // one step; true when work remains
    static const std::vector<CollectionRequest>& requests();
    static void ClearRequests();
};

}  // namespace eng
