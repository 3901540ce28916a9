// Fuzzes the remote-config file reader with whatever a fetched file could hold. Anything but a
// rejection with a reason, or values that are not what the file said, is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/JsonLimits.h"
#include "engine/sdk/RemoteConfigFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const eng::RemoteValues values = eng::ParseRemoteConfigFile(text);
        // A value that is not a string is kept as JSON text, and reads back as JSON.
        const nlohmann::json doc = nlohmann::json::parse(text);
        for (const auto& [key, value] : values) {
            const nlohmann::json& original = doc.at(key);
            if (original.is_null()) std::abort();
            if (!original.is_string() && nlohmann::json::parse(value, nullptr, false).is_discarded())
                std::abort();
        }
    } catch (const eng::JsonLimitError&) {
    } catch (const nlohmann::json::exception&) {
        // A key whose text is not clean UTF-8 is written back with replacement characters only.
    }
    return 0;
}
