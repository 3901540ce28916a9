/*
 * Answers how much heap memory is in use and keeps a log of collector requests, without collecting
 * anything. All of it works on one state record per engine: an optional fixed answer, a mode and
 * the request list. A reading takes the fixed answer first, then the allocator's figures, then the
 * resident size. The mode is only stored, so requests are logged even while it is Disabled, and
 * the list grows until ClearRequests empties it.
 */
#include "engine/services/MemoryReadout.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "engine/core/Engine.h"

namespace eng {

namespace {
struct MemoryState {
    std::optional<std::int64_t> override;
    GarbageCollectorMode mode = GarbageCollectorMode::Enabled;
    std::vector<CollectionRequest> requests;
};
MemoryState& State() {
    static PerEngine<MemoryState> state;
    return state.get();
}
}  // namespace

std::int64_t MemoryReadout::BytesInUse() {
    if (State().override) return *State().override;
    struct mallinfo2 info = mallinfo2();
    // Chunks in use in the arenas plus blocks mapped on their own, since large allocations appear
    // only in the second: 3 MB and 5 MB give 8 MB.
    std::int64_t bytes = std::int64_t(info.uordblks + info.hblkhd);
    if (bytes > 0) return bytes;
    // An allocator that keeps its own books (a sanitizer's) reports nothing: use the resident size.
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // The second field of statm counts pages, so 2500 pages of 4096 bytes give 10,240,000. If the
    // file cannot be opened or parsed, the answer is 0.
    return std::int64_t(resident) * sysconf(_SC_PAGESIZE);
}

void MemoryReadout::SetOverride(std::optional<std::int64_t> bytes) {
    State().override = bytes;
}

GarbageCollectorMode GarbageCollector::mode() {
    return State().mode;
}
void GarbageCollector::setMode(GarbageCollectorMode mode) {
    State().mode = mode;
}
void GarbageCollector::Collect() {
    State().requests.push_back({CollectionRequest::Kind::Full, 0});
}
void GarbageCollector::Collect(int generation) {
    State().requests.push_back({CollectionRequest::Kind::Generation, generation});
}
bool GarbageCollector::CollectIncremental(std::int64_t nanoseconds) {
    State().requests.push_back({CollectionRequest::Kind::Incremental, nanoseconds});
    return false;
}
const std::vector<CollectionRequest>& GarbageCollector::requests() {
    return State().requests;
}
void GarbageCollector::ClearRequests() {
    State().requests.clear();
}

}  // namespace eng
