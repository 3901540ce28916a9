#pragma once
// One analytics event and its line in <data-dir>/analytics.jsonl: the writer the SDK appends
// with and the reader the tools read the file back with. The file is the game's own, but it
// lives where anything can write to it, so the reader takes whatever it finds: a line longer than
// an event ever is, nested deeper, or not an event counts as unreadable and is skipped.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

enum class AnalyticsConsentType { AdUserData, AnalyticsStorage, AdPersonalization, AdStorage };
enum class AnalyticsConsentStatus { Granted, Denied };

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;
};

struct AnalyticsEvent {
    std::string time;     // UTC, ISO 8601 with milliseconds
    double realtime = 0;  // engine real time at the call (s)
    std::string sessionId;
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    std::map<AnalyticsConsentType, AnalyticsConsentStatus> consent;
};

inline constexpr std::size_t kMaxAnalyticsLineBytes = 64u << 10;
inline constexpr int kMaxAnalyticsLineDepth = 4;  // the event, its parameter list, a parameter
inline constexpr std::size_t kMaxAnalyticsFileBytes = 256u << 20;

const char* ConsentTypeName(AnalyticsConsentType type);  // "ad_user_data", ...
bool ConsentTypeFromName(std::string_view name, AnalyticsConsentType& out);

std::string AnalyticsEventJsonLine(const AnalyticsEvent& event);
// The events of a file's text; unreadable lines are counted in `skipped`.
std::vector<AnalyticsEvent> ReadAnalyticsText(std::string_view text, int* skipped = nullptr);
// The same for a file; throws JsonLimitError for one that cannot be read. Of a file larger than
// kMaxAnalyticsFileBytes only that much of its end is read.
std::vector<AnalyticsEvent> ReadAnalyticsFile(const std::filesystem::path& file, int* skipped = nullptr);

}  // namespace eng
