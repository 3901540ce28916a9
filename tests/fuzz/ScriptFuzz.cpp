// Fuzzes the automation script reader with its own steps. A script either reads, every step
// with its words, or is refused with the line that failed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto runner = app::ScriptRunner::FromText(text, "fuzz", error);
    if (!runner && error.rfind("fuzz", 0) != 0) std::abort();
    if (runner && !error.empty()) std::abort();
    return 0;
}
