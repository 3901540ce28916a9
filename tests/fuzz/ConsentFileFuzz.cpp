// Fuzzes the consent file reader: a reason or a record, nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/JsonLimits.h"
#include "engine/sdk/ads/ConsentFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        eng::ads::ParseConsentRecord(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const eng::JsonLimitError&) {
    }
    return 0;
}
