#include "engine/sdk/RemoteConfigFile.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"

namespace eng {

RemoteValues ParseRemoteConfigFile(std::string_view text) {
    const nlohmann::json doc =
        ParseLimitedJson(text, JsonLimits{kMaxRemoteConfigBytes, kMaxRemoteConfigDepth});
    if (!doc.is_object()) throw JsonLimitError("not a JSON object of key to value");
    RemoteValues values;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_null()) continue;
        // A text that is not clean UTF-8 is kept with replacement characters rather than lost.
        values[key] = value.is_string()
                          ? value.get<std::string>()
                          : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return values;
}

}  // namespace eng
