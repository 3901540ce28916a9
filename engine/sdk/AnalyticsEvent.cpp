/*
 * Turns an analytics event into one line of JSON and turns such lines back into events. Reading a
 * file ends in ReadAnalyticsText, which splits the text at newlines, parses each line under size
 * and depth limits, and counts a bad line instead of failing the whole read. Both directions share
 * the consent names of ConsentTypeName, so a stored consent entry is read back only while its
 * spelling there is unchanged.
 */
#include "engine/sdk/AnalyticsEvent.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"

namespace eng {

// These names are the consent keys in the file. Changing one makes the reader ignore that entry in
// lines already written.
const char* ConsentTypeName(AnalyticsConsentType type) {
    switch (type) {
        case AnalyticsConsentType::AdUserData:
            return "ad_user_data";
        case AnalyticsConsentType::AnalyticsStorage:
            return "analytics_storage";
        case AnalyticsConsentType::AdPersonalization:
            return "ad_personalization";
        case AnalyticsConsentType::AdStorage:
            return "ad_storage";
    }
    return "?";
}

// Inverts ConsentTypeName by trying each listed type, so a new enum value must be added to this
// list as well. On an unknown name `out` is left untouched.
bool ConsentTypeFromName(std::string_view name, AnalyticsConsentType& out) {
    for (auto t : {AnalyticsConsentType::AdUserData, AnalyticsConsentType::AnalyticsStorage,
                   AnalyticsConsentType::AdPersonalization, AnalyticsConsentType::AdStorage})
        if (name == ConsentTypeName(t)) {
            out = t;
            return true;
        }
    return false;
}

// The result has no newline of its own; the caller adds it. An indent of -1 keeps the JSON on one
// line and a newline inside a text is escaped, so one event never spans two lines.
std::string AnalyticsEventJsonLine(const AnalyticsEvent& ev) {
    nlohmann::ordered_json j;
    j["time"] = ev.time;
    j["realtime"] = ev.realtime;
    j["session"] = ev.sessionId;
    j["event"] = ev.name;
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const auto& p : ev.parameters) {
        nlohmann::ordered_json one;
        one["name"] = p.name;
        // The variant's type decides the JSON form, which the reader relies on: the integer 3
        // becomes 3, the double 3 becomes 3.0 and the text 3 becomes "3".
        std::visit([&](const auto& v) { one["value"] = v; }, p.value);
        params.push_back(std::move(one));
    }
    j["parameters"] = std::move(params);
    // Created as an object explicitly, so an event without consent writes {} and not null.
    nlohmann::ordered_json consent = nlohmann::ordered_json::object();
    for (const auto& [type, status] : ev.consent)
        consent[ConsentTypeName(type)] = status == AnalyticsConsentStatus::Granted ? "granted" : "denied";
    j["consent"] = std::move(consent);
    // Texts the game passes are not always clean UTF-8; replace what is not rather than lose the event.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<AnalyticsEvent> ReadAnalyticsFile(const std::filesystem::path& file, int* skipped) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec))
        throw JsonLimitError("cannot read " + file.string());
    if (size <= kMaxAnalyticsFileBytes)
        return ReadAnalyticsText(ReadLimitedFile(file, kMaxAnalyticsFileBytes), skipped);
    // A file past the cap is read from its end: the latest events are the ones wanted, and the
    // line cut in two at the start counts as unreadable.
    std::ifstream in(file, std::ios::binary);
    // The subtraction cannot wrap, since smaller sizes returned above. A file of 300 MiB is read
    // from offset 44 MiB.
    in.seekg(std::streamoff(size - kMaxAnalyticsFileBytes));
    std::string text(kMaxAnalyticsFileBytes, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // The file may have shrunk since its size was taken. Trimming to what was read keeps the zero
    // padding out of the parser, and a read that stopped at the end of the file is accepted below.
    text.resize(std::size_t(in.gcount()));
    if (!in && !in.eof()) throw JsonLimitError("cannot read " + file.string());
    const std::size_t cut = text.find('\n');
    int bad = 0;
    std::vector<AnalyticsEvent> events = ReadAnalyticsText(
        cut == std::string::npos ? std::string_view{} : std::string_view(text).substr(cut + 1), &bad);
    // The piece before the first newline is the extra one. If there is no newline at all, nothing
    // is parsed and the count is 1.
    if (skipped) *skipped = bad + 1;
    return events;
}

std::vector<AnalyticsEvent> ReadAnalyticsText(std::string_view text, int* skipped) {
    std::vector<AnalyticsEvent> out;
    int bad = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a further newline `end` is npos and substr takes the rest, so a last line that
        // was never terminated is still tried.
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank lines are passed over without being counted as skipped.
        if (line.empty()) continue;
        nlohmann::json j;
        try {
            j = ParseLimitedJson(line, JsonLimits{kMaxAnalyticsLineBytes, kMaxAnalyticsLineDepth});
        } catch (const JsonLimitError&) {
            ++bad;
            continue;
        }
        if (!j.is_object() || !j.contains("event") || !j["event"].is_string()) {
            ++bad;
            continue;
        }
        // value() falls back to its default for an absent member but throws for one of the wrong
        // type, such as a number under "time". The event is added only at the end of the block, so
        // a half-filled one is never returned.
        try {
            AnalyticsEvent ev;
            ev.time = j.value("time", "");
            ev.realtime = j.value("realtime", 0.0);
            ev.sessionId = j.value("session", "");
            ev.name = j["event"].get<std::string>();
            if (auto it = j.find("parameters"); it != j.end() && it->is_array()) {
                for (const auto& p : *it) {
                    // A parameter without a value is dropped alone; the event and its other
                    // parameters stay.
                    if (!p.is_object() || !p.contains("value")) continue;
                    AnalyticsParameter param;
                    param.name = p.value("name", "");
                    const auto& v = p["value"];
                    // The integer test must precede is_number, which is also true for integers.
                    // Anything that is neither text nor number is kept as its JSON text, so true
                    // becomes "true".
                    if (v.is_string())
                        param.value = v.get<std::string>();
                    else if (v.is_number_integer())
                        param.value = v.get<std::int64_t>();
                    else if (v.is_number())
                        param.value = v.get<double>();
                    else
                        param.value = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                    ev.parameters.push_back(std::move(param));
                }
            }
            if (auto it = j.find("consent"); it != j.end() && it->is_object()) {
                // Unknown categories and values that are not text are ignored. Any text other than
                // "granted" reads as Denied.
                for (const auto& [key, value] : it->items()) {
                    AnalyticsConsentType type;
                    if (ConsentTypeFromName(key, type) && value.is_string())
                        ev.consent[type] = value.get<std::string>() == "granted"
                                               ? AnalyticsConsentStatus::Granted
                                               : AnalyticsConsentStatus::Denied;
                }
            }
            out.push_back(std::move(ev));
        } catch (const nlohmann::json::exception&) {
            ++bad;  // a member of the wrong type
        }
    }
    if (skipped) *skipped = bad;
    return out;
}

}  // namespace eng
