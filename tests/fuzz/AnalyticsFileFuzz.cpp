// Fuzzes the analytics file reader. Whatever it reads, written back, reads back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/sdk/AnalyticsEvent.h"

// Reads arbitrary bytes as events, writes those out one per line and reads them again, aborting if
// a line is skipped or the number of events changes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int skipped = 0;
    const auto events = eng::ReadAnalyticsText(text, &skipped);
    if (skipped < 0) std::abort();
    std::string written;
    for (const auto& ev : events) written += eng::AnalyticsEventJsonLine(ev) + "\n";
    // Starts at -1, so the check for 0 also proves that the reader set it.
    int again = -1;
    const auto back = eng::ReadAnalyticsText(written, &again);
    if (again != 0 || back.size() != events.size()) std::abort();
    return 0;
}
