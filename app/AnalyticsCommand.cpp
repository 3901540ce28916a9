/*
 * Prints the events recorded in the data folder, one per line on stdout, with complaints on stderr
 * so that the listing can be piped. RunAnalytics checks the arguments, finds the folder, reads the
 * whole file and then picks the tail. It returns 2 for a bad count or an unusable folder, and 0
 * otherwise, even when there is no file or some lines were unreadable.
 */
#include "app/AnalyticsCommand.h"

#include <cstdio>
#include <string>
#include <variant>

#include "engine/core/Log.h"
#include "engine/sdk/AnalyticsSdk.h"

namespace app {

namespace {
std::string ParameterText(const eng::AnalyticsParameter& p) {
    std::string value;
    // Text is quoted so that the string "5" can be told from the number 5.
    if (const auto* s = std::get_if<std::string>(&p.value))
        value = "\"" + *s + "\"";
    else if (const auto* i = std::get_if<std::int64_t>(&p.value))
        value = std::to_string(*i);
    else {
        char buf[64];
        // %g keeps six significant digits: 0.5 stays 0.5, while 1234567 becomes 1.23457e+06.
        std::snprintf(buf, sizeof buf, "%g", std::get<double>(p.value));
        value = buf;
    }
    return p.name + "=" + value;
}
}  // namespace

int RunAnalytics(const WorldOptions& world, const AnalyticsArgs& args) {
    eng::Log::setEcho(world.log);
    // Tested before PrepareDataDir, which may create the folder.
    if (args.tail && *args.tail < 0) {
        std::fprintf(stderr, "towline analytics: --tail takes a count of 0 or more\n");
        return 2;
    }
    std::filesystem::path dir;
    try {
        dir = PrepareDataDir(world);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "towline analytics: %s\n", ex.what());
        return 2;
    }
    std::filesystem::path file = dir / eng::AnalyticsSdk::kFileName;
    std::error_code ec;
    // With an error code exists does not throw; a failed check counts as no file.
    if (!std::filesystem::exists(file, ec)) {
        std::fprintf(stderr, "towline analytics: no events recorded in %s\n", dir.string().c_str());
        return 0;
    }
    int skipped = 0;
    auto events = eng::AnalyticsSdk::ReadFile(file, &skipped);
    std::size_t first = 0;
    // With 10 events, a tail of 3 starts at 7, a tail of 0 starts at 10 and prints nothing, and 10
    // or more prints them all.
    if (args.tail && std::size_t(*args.tail) < events.size()) first = events.size() - std::size_t(*args.tail);
    for (std::size_t i = first; i < events.size(); ++i) {
        const auto& e = events[i];
        std::string line = e.time + "  " + e.sessionId + "  " + e.name;
        for (const auto& p : e.parameters) line += "  " + ParameterText(p);
        std::string consent;
        // Any status other than Granted is printed as denied; an empty list becomes "consent
        // unset" below.
        for (const auto& [type, status] : e.consent) {
            if (!consent.empty()) consent += ",";
            consent += std::string(eng::ConsentTypeName(type)) + "=" +
                       (status == eng::AnalyticsConsentStatus::Granted ? "granted" : "denied");
        }
        line += "  [" + (consent.empty() ? std::string("consent unset") : consent) + "]";
        std::printf("%s\n", line.c_str());
    }
    if (skipped > 0) std::fprintf(stderr, "towline analytics: %d unreadable line(s) skipped\n", skipped);
    return 0;
}

}  // namespace app
