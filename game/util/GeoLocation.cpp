/*
 * Turns a lookup answer in JSON into a record, and has a coroutine, started on enable, that waits
 * without touching any record.
 */
#include "game/util/GeoLocation.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

std::optional<GeoLocation::IpApiData> GeoLocation::IpApiData::CreateFromJSON(const std::string& jsonString) {
    // With exceptions turned off, malformed text comes back as a discarded value to test instead
    // of throwing.
    const nlohmann::json doc = nlohmann::json::parse(jsonString, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        eng::Log::error("GeoLocation: the lookup answer is not a JSON object");
        return std::nullopt;
    }
    IpApiData data;
    auto text = [&doc](const char* key, std::string& out) {
        // The type check comes first because get<std::string> throws on a number or null.
        if (auto it = doc.find(key); it != doc.end() && it->is_string()) out = it->get<std::string>();
    };
    text("city", data.city);
    text("country_name", data.country_name);
    text("continent_code", data.continent_code);
    return data;
}

void GeoLocation::OnEnable() {
    StartCoroutine(SetCountryRoutine());
}

eng::Routine GeoLocation::SetCountryRoutine() {
    co_await eng::WaitForSeconds{0};
}
