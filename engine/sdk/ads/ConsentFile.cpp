/*
 * Turns the stored consent text into a record, with the size and depth caps applied by the parser
 * before any member is looked at.
 */
#include "engine/sdk/ads/ConsentFile.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"

namespace eng::ads {

ConsentRecord ParseConsentRecord(std::string_view text) {
    const nlohmann::json j = ParseLimitedJson(text, JsonLimits{kMaxConsentFileBytes, kMaxConsentFileDepth});
    if (!j.is_object()) throw JsonLimitError("not a JSON object");
    ConsentRecord record;
    // A wrong type counts as absent: {"status": 5, "consented": true} keeps the answer and leaves
    // the status empty.
    if (auto it = j.find("status"); it != j.end() && it->is_string()) record.status = it->get<std::string>();
    if (auto it = j.find("consented"); it != j.end() && it->is_boolean()) record.consented = it->get<bool>();
    return record;
}

}  // namespace eng::ads
