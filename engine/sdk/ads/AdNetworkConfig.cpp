#include "engine/sdk/ads/AdNetworkConfig.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace eng::ads {

namespace {

double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

void ReadRange(const nlohmann::json& j, const char* key, double& lo, double& hi) {
    if (!j.contains(key)) return;
    const auto& r = j.at(key);
    if (r.is_array() && r.size() == 2) {
        lo = r[0].get<double>();
        hi = r[1].get<double>();
    } else {
        lo = hi = r.get<double>();
    }
    lo = std::max(0.0, lo);
    hi = std::max(lo, hi);
}

UnitBehaviour ReadUnit(const nlohmann::json& j, UnitBehaviour u) {
    u.fillRate = Clamp01(j.value("fillRate", u.fillRate));
    ReadRange(j, "latency", u.latencyMin, u.latencyMax);
    u.failToOpenRate = Clamp01(j.value("failToOpenRate", u.failToOpenRate));
    if (j.contains("viewer")) {
        std::string v = j.at("viewer").get<std::string>();
        if (v == "watch")
            u.viewer = ViewerAction::WatchToEnd;
        else if (v == "closeEarly")
            u.viewer = ViewerAction::CloseEarly;
        else
            throw std::runtime_error("unknown viewer \"" + v + "\" (watch or closeEarly)");
    }
    u.adLength = std::max(0.0, j.value("adLength", u.adLength));
    u.closeAfter = std::max(0.0, j.value("closeAfter", u.closeAfter));
    u.repeatReward = j.value("repeatReward", u.repeatReward);
    u.paidMicros = j.value("paidMicros", u.paidMicros);
    return u;
}

}  // namespace

const UnitBehaviour& AdNetworkConfig::ForUnit(const std::string& unit) const {
    auto it = units.find(unit);
    return it == units.end() ? defaults : it->second;
}

UnitBehaviour& AdNetworkConfig::EditUnit(const std::string& unit) {
    auto it = units.find(unit);
    if (it == units.end()) it = units.emplace(unit, defaults).first;
    return it->second;
}

AdNetworkConfig AdNetworkConfig::FromJson(const nlohmann::json& doc) {
    AdNetworkConfig c;
    c.offline = doc.value("offline", c.offline);
    c.initFails = doc.value("initFails", c.initFails);
    c.initLatency = std::max(0.0, doc.value("initLatency", c.initLatency));
    if (doc.contains("adapters")) {
        c.adapters.clear();
        for (auto& [name, ready] : doc.at("adapters").items()) c.adapters[name] = ready.get<bool>();
    }
    if (doc.contains("defaults")) c.defaults = ReadUnit(doc.at("defaults"), c.defaults);
    if (doc.contains("units"))
        for (auto& [unit, j] : doc.at("units").items()) c.units[unit] = ReadUnit(j, c.defaults);
    if (doc.contains("consent")) {
        const auto& j = doc.at("consent");
        ConsentBehaviour& k = c.consent;
        if (j.contains("geography")) {
            std::string g = j.at("geography").get<std::string>();
            if (g == "regulated")
                k.geography = ConsentGeography::Regulated;
            else if (g == "notRegulated")
                k.geography = ConsentGeography::NotRegulated;
            else
                throw std::runtime_error("unknown consent geography \"" + g + "\"");
        }
        k.userConsents = j.value("userConsents", k.userConsents);
        k.updateFails = j.value("updateFails", k.updateFails);
        k.loadFails = j.value("loadFails", k.loadFails);
        k.showFails = j.value("showFails", k.showFails);
        ReadRange(j, "latency", k.latencyMin, k.latencyMax);
    }
    return c;
}

AdNetworkConfig AdNetworkConfig::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("ad network config " + file.string() + ": cannot open the file");
    try {
        return FromJson(nlohmann::json::parse(in));
    } catch (const std::exception& ex) {
        throw std::runtime_error("ad network config " + file.string() + ": " + ex.what());
    }
}

AdNetworkConfig AdNetworkConfig::FromFile(const std::filesystem::path& file) {
    try {
        std::ifstream in(file);
        if (!in) throw std::runtime_error("cannot open the file");
        return FromJson(nlohmann::json::parse(in));
    } catch (const std::exception& ex) {
        Log::error("ad network config " + file.string() + ": " + ex.what() + "; using the defaults");
        return {};
    }
}

}  // namespace eng::ads
