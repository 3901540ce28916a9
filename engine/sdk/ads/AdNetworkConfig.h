#pragma once
// How the simulated network behaves: per ad unit fill, latency, failures to open and what the
// viewer does, plus the start-up and consent answers. Read from content/data/ads/network.json or
// the file given with --ads-config; tests build one in code.
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng::ads {

enum class ViewerAction {
    WatchToEnd,  // watches the whole ad: the reward is earned, then the ad closes
    CloseEarly,  // closes the ad after `closeAfter` seconds, before any reward
};

struct UnitBehaviour {
    double fillRate = 1.0;        // 0..1: share of loads that return an ad
    double latencyMin = 0.2;      // s of real time from the request to the answer
    double latencyMax = 0.8;      // s
    double failToOpenRate = 0.0;  // 0..1: share of shows that fail to open
    ViewerAction viewer = ViewerAction::WatchToEnd;
    double adLength = 5.0;           // s of real time a watched ad runs
    double closeAfter = 1.5;         // s before a viewer who closes early does so
    bool repeatReward = false;       // deliver the reward callback twice, as some networks do
    std::int64_t paidMicros = 1500;  // the ad value reported by the paid event
};

enum class ConsentGeography { Regulated, NotRegulated };  // where the user is, for the consent form

struct ConsentBehaviour {
    ConsentGeography geography = ConsentGeography::Regulated;
    bool userConsents = true;  // headless answer of the consent form
    bool updateFails = false;
    bool loadFails = false;
    bool showFails = false;
    double latencyMin = 0.1;  // s
    double latencyMax = 0.3;  // s
};

// The ranges a config may set. Anything outside fails the whole file with the knob named: a
// config is a tester's tool, and a typo that quietly means "never" costs an afternoon.
inline constexpr double kMaxAdLatency = 60;                    // s, any latency or the start-up
inline constexpr double kMaxAdSeconds = 600;                   // s, an ad's length or a viewer's patience
inline constexpr std::int64_t kMaxPaidMicros = 1'000'000'000;  // a thousand currency units an ad
inline constexpr std::size_t kMaxAdUnits = 256;
inline constexpr std::size_t kMaxAdConfigBytes = 256u << 10;
inline constexpr int kMaxAdConfigDepth = 4;

struct AdNetworkConfig {
    bool offline = false;      // no connection: every load fails with a network error
    bool initFails = false;    // start-up completes without a status
    double initLatency = 0.2;  // s
    std::map<std::string, bool> adapters{{"sim.network", true}, {"sim.mediation", true}};
    UnitBehaviour defaults;
    std::map<std::string, UnitBehaviour> units;
    ConsentBehaviour consent;

    const UnitBehaviour& ForUnit(const std::string& unit) const;
    UnitBehaviour& EditUnit(const std::string& unit);  // starts from the defaults

    // Throws std::runtime_error naming the knob that is of the wrong type or out of range.
    // Unknown keys are not an error; each is put in `warnings` ("unknown key \"units.x.fillrate\"").
    static AdNetworkConfig FromJson(const nlohmann::json& doc, std::vector<std::string>* warnings = nullptr);
    // The same from a file's text, within the size and depth caps.
    static AdNetworkConfig FromText(std::string_view text, std::vector<std::string>* warnings = nullptr);
    // Reads a file; throws std::runtime_error with a readable reason. Unknown keys are logged as
    // warnings.
    static AdNetworkConfig Load(const std::filesystem::path& file);
    // Reads a file; a missing or broken file gives the defaults and an error in the log.
    static AdNetworkConfig FromFile(const std::filesystem::path& file);
};

}  // namespace eng::ads
