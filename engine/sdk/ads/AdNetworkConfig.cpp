/*
 * Turns a JSON document into an AdNetworkConfig and answers which behaviour applies to an ad unit.
 * FromText parses under size and depth limits, and FromJson walks the result with one Knobs reader
 * per object, which checks types and ranges and throws with the path of the offending key. Absent
 * keys keep the values already there, and unknown keys only produce warnings. Load and FromFile
 * share the same reading step and differ in failure: the first throws, the second logs and returns
 * the defaults.
 */
#include "engine/sdk/ads/AdNetworkConfig.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace eng::ads {

namespace {

using Warnings = std::vector<std::string>;

// Reads one object's knobs with the path of each for the reasons ("units.X.fillRate").
class Knobs {
public:
    // Keeps a reference to the JSON object, so the document must outlive the reader. If this
    // throws, the destructor does not run and no key warnings are added for that object.
    Knobs(const nlohmann::json& j, std::string path, Warnings* warnings)
        : j_(j), path_(std::move(path)), warnings_(warnings) {
        if (!j_.is_object()) throw std::runtime_error(Name("") + " is not an object");
    }
    // Warns of every key that was never asked for.
    ~Knobs() {
        // The warnings appear when the reader goes out of scope, so those of nested units come
        // before those of the whole document. A null list turns them off.
        if (!warnings_) return;
        for (const auto& [key, value] : j_.items())
            if (!seen_.count(key)) warnings_->push_back("unknown key \"" + Name(key) + "\" ignored");
    }
    Knobs(const Knobs&) = delete;
    Knobs& operator=(const Knobs&) = delete;

    const nlohmann::json* Find(const std::string& key) {
        // The key is marked as seen even when it is absent. A key present with a JSON null is
        // returned like any other value, so "offline": null fails the type check instead of
        // counting as missing.
        seen_.insert(key);
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    void Bool(const std::string& key, bool& out) {
        if (const nlohmann::json* v = Find(key)) {
            if (!v->is_boolean()) throw std::runtime_error(Name(key) + " is not true or false");
            out = v->get<bool>();
        }
    }
    void Number(const std::string& key, double& out, double lo, double hi) {
        if (const nlohmann::json* v = Find(key)) out = Checked(*v, key, lo, hi);
    }
    void Integer(const std::string& key, std::int64_t& out, std::int64_t lo, std::int64_t hi) {
        const nlohmann::json* v = Find(key);
        if (!v) return;
        // Checked as a double first: 1e30 is a JSON number, but no integer.
        const double d = Checked(*v, key, double(lo), double(hi));
        // A whole number written as a fraction is accepted: 5000.0 becomes 5000, while 2.5 turns
        // into 2, differs and is rejected. The range check above must come first, because
        // converting a double too large for the integer type is undefined.
        if (!v->is_number_integer() && d != double(std::int64_t(d)))
            throw std::runtime_error(Name(key) + " is not a whole number");
        // A JSON integer is read directly and not through the double, which would lose exactness
        // above 2^53.
        out = v->is_number_integer() ? v->get<std::int64_t>() : std::int64_t(d);
    }
    // A latency: one number or [min, max].
    void Range(const std::string& key, double& lo, double& hi) {
        const nlohmann::json* v = Find(key);
        if (!v) return;
        if (v->is_array()) {
            if (v->size() != 2) throw std::runtime_error(Name(key) + " is not a number or [min, max]");
            lo = Checked((*v)[0], key, 0, kMaxAdLatency);
            hi = Checked((*v)[1], key, 0, kMaxAdLatency);
            if (hi < lo) throw std::runtime_error(Name(key) + " has its max below its min");
        } else {
            lo = hi = Checked(*v, key, 0, kMaxAdLatency);
        }
    }
    // An absent key and an empty text both give an empty string, so callers that must tell them
    // apart ask Find first.
    std::string Text(const std::string& key) {
        const nlohmann::json* v = Find(key);
        if (!v) return {};
        if (!v->is_string()) throw std::runtime_error(Name(key) + " is not a text");
        return v->get<std::string>();
    }
    // Builds the path for messages: path "units.X" with key "fillRate" gives "units.X.fillRate",
    // and an empty key names the object itself.
    std::string Name(const std::string& key) const {
        if (path_.empty()) return key.empty() ? "the document" : key;
        return key.empty() ? path_ : path_ + "." + key;
    }

private:
    double Checked(const nlohmann::json& v, const std::string& key, double lo, double hi) const {
        if (!v.is_number()) throw std::runtime_error(Name(key) + " is not a number");
        const double d = v.get<double>();
        // Written as a negated test so that NaN, which fails every comparison, is rejected too.
        // Both limits are themselves allowed.
        if (!(d >= lo && d <= hi))
            throw std::runtime_error(Name(key) + " is out of range (" + Format(lo) + " to " + Format(hi) +
                                     ")");
        return d;
    }
    static std::string Format(double d) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", d);
        return buf;
    }

    const nlohmann::json& j_;
    std::string path_;
    Warnings* warnings_;
    std::set<std::string> seen_;
};

// Takes the starting behaviour by value and overwrites only what the object mentions. With a
// default fillRate of 0.5, a unit that sets only adLength to 10 ends up with both values.
UnitBehaviour ReadUnit(const nlohmann::json& j, const std::string& path, UnitBehaviour u,
                       Warnings* warnings) {
    Knobs k(j, path, warnings);
    k.Number("fillRate", u.fillRate, 0, 1);
    k.Range("latency", u.latencyMin, u.latencyMax);
    k.Number("failToOpenRate", u.failToOpenRate, 0, 1);
    if (k.Find("viewer")) {
        const std::string v = k.Text("viewer");
        if (v == "watch")
            u.viewer = ViewerAction::WatchToEnd;
        else if (v == "closeEarly")
            u.viewer = ViewerAction::CloseEarly;
        else
            throw std::runtime_error("unknown viewer \"" + v + "\" (watch or closeEarly)");
    }
    k.Number("adLength", u.adLength, 0, kMaxAdSeconds);
    k.Number("closeAfter", u.closeAfter, 0, kMaxAdSeconds);
    k.Bool("repeatReward", u.repeatReward);
    k.Integer("paidMicros", u.paidMicros, 0, kMaxPaidMicros);
    return u;
}

}  // namespace

// The reference points into this config, so it must not be kept across a change such as
// AdNetwork::Install replacing the config. Callers copy the values they need later.
const UnitBehaviour& AdNetworkConfig::ForUnit(const std::string& unit) const {
    auto it = units.find(unit);
    return it == units.end() ? defaults : it->second;
}

// The first edit of a unit gives it a copy of the current defaults. Later changes to the defaults
// no longer reach that unit.
UnitBehaviour& AdNetworkConfig::EditUnit(const std::string& unit) {
    auto it = units.find(unit);
    if (it == units.end()) it = units.emplace(unit, defaults).first;
    return it->second;
}

AdNetworkConfig AdNetworkConfig::FromJson(const nlohmann::json& doc, std::vector<std::string>* warnings) {
    // Starts from the built-in values, so an empty object is a valid config. Any exception
    // abandons the whole result, never leaving a half-read config with the caller.
    AdNetworkConfig c;
    Knobs k(doc, "", warnings);
    k.Bool("offline", c.offline);
    k.Bool("initFails", c.initFails);
    k.Number("initLatency", c.initLatency, 0, kMaxAdLatency);
    if (const nlohmann::json* adapters = k.Find("adapters")) {
        if (!adapters->is_object()) throw std::runtime_error("adapters is not an object");
        // The file's list replaces the built-in adapters and does not merge with them; an empty
        // object leaves none.
        c.adapters.clear();
        for (auto& [name, ready] : adapters->items()) {
            if (!ready.is_boolean()) throw std::runtime_error("adapters." + name + " is not true or false");
            c.adapters[name] = ready.get<bool>();
        }
    }
    // Must be read before the units, which take c.defaults as their starting point. The order of
    // the keys in the file does not matter.
    if (const nlohmann::json* d = k.Find("defaults"))
        c.defaults = ReadUnit(*d, "defaults", c.defaults, warnings);
    if (const nlohmann::json* units = k.Find("units")) {
        if (!units->is_object()) throw std::runtime_error("units is not an object");
        // Checked before any unit is read, so an oversized list is refused without being copied.
        // Exactly kMaxAdUnits entries still pass.
        if (units->size() > kMaxAdUnits)
            throw std::runtime_error("units has more than " + std::to_string(kMaxAdUnits) + " ad units");
        for (auto& [unit, j] : units->items())
            c.units[unit] = ReadUnit(j, "units." + unit, c.defaults, warnings);
    }
    if (const nlohmann::json* j = k.Find("consent")) {
        // A reader of its own gives the consent keys their path prefix and their own check for
        // unknown keys.
        Knobs ck(*j, "consent", warnings);
        ConsentBehaviour& b = c.consent;
        if (ck.Find("geography")) {
            const std::string g = ck.Text("geography");
            if (g == "regulated")
                b.geography = ConsentGeography::Regulated;
            else if (g == "notRegulated")
                b.geography = ConsentGeography::NotRegulated;
            else
                throw std::runtime_error("unknown consent geography \"" + g + "\"");
        }
        ck.Bool("userConsents", b.userConsents);
        ck.Bool("updateFails", b.updateFails);
        ck.Bool("loadFails", b.loadFails);
        ck.Bool("showFails", b.showFails);
        ck.Range("latency", b.latencyMin, b.latencyMax);
    }
    return c;
}

AdNetworkConfig AdNetworkConfig::FromText(std::string_view text, std::vector<std::string>* warnings) {
    return FromJson(ParseLimitedJson(text, JsonLimits{kMaxAdConfigBytes, kMaxAdConfigDepth}), warnings);
}

namespace {
AdNetworkConfig ReadLogged(const std::filesystem::path& file) {
    Warnings warnings;
    AdNetworkConfig c = AdNetworkConfig::FromText(ReadLimitedFile(file, kMaxAdConfigBytes), &warnings);
    // Reached only when reading succeeded, so a rejected file reports its error and not the
    // warnings gathered before it.
    for (const std::string& w : warnings) Log::warning("ad network config " + file.string() + ": " + w);
    return c;
}
}  // namespace

// For callers that must not go on with a bad config: the error is thrown again with the file's
// path in front of the reason.
AdNetworkConfig AdNetworkConfig::Load(const std::filesystem::path& file) {
    try {
        return ReadLogged(file);
    } catch (const std::exception& ex) {
        throw std::runtime_error("ad network config " + file.string() + ": " + ex.what());
    }
}

// One bad value costs the whole file: a fillRate of 2 in a single unit discards every other
// setting as well, and the network runs on the built-in defaults.
AdNetworkConfig AdNetworkConfig::FromFile(const std::filesystem::path& file) {
    try {
        return ReadLogged(file);
    } catch (const std::exception& ex) {
        Log::error("ad network config " + file.string() + ": " + ex.what() + "; using the defaults");
        return {};
    }
}

}  // namespace eng::ads
