/*
 * Reads a device description from JSON, checks it and keeps one active profile per engine. Text
 * passes from LoadFile to ParseText to Parse, and each outer step adds context to the error
 * message. Members that are absent or null keep the defaults of DeviceProfileData, while most bad
 * values throw. current() fills the slot on first use, from the default file if there is one,
 * unless set() has already done so.
 */
#include "engine/services/DeviceProfile.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// Empty means nothing has been chosen yet, which is what makes current() look for the default
// file.
struct Slot {
    std::optional<DeviceProfileData> profile;
};
PerEngine<Slot>& CurrentSlot() {
    // Built on the first call, so it does not depend on the order in which globals of other files
    // are set up.
    static PerEngine<Slot> slot;
    return slot;
}

// For strings and lists. Whole numbers go through ReadInt instead, because the library's get<int>
// would quietly cut 1.5 to 1.
template <class T>
void Read(const nlohmann::json& doc, const char* key, T& out) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    try {
        out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error(std::string("device profile: member \"") + key + "\" has the wrong type");
    }
}

// Accepts lo to hi, both included. A number written as 4096.0 is a float to the parser and is
// refused. `hi` must not be negative, as it is also compared as unsigned.
void ReadInt(const nlohmann::json& doc, const char* key, int& out, long long lo = INT32_MIN,
             long long hi = INT32_MAX) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    if (!it->is_number_integer())
        throw std::runtime_error(std::string("device profile: member \"") + key + "\" is not a whole number");
    // An unsigned 64-bit number reads as a negative long long: compare it as what it is.
    const bool tooLarge =
        it->is_number_unsigned() && it->get<unsigned long long>() > (unsigned long long)(hi);
    if (tooLarge || it->get<long long>() < lo || it->get<long long>() > hi)
        throw std::runtime_error(std::string("device profile: member \"") + key + "\" is out of range (" +
                                 std::to_string(lo) + " to " + std::to_string(hi) + ")");
    out = it->get<int>();
}

// `side` is the screen's width or height, so it must be known before this is called.
void ReadSafe(const nlohmann::json& doc, const char* key, float& out, int side) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    if (!it->is_number())
        throw std::runtime_error(std::string("device profile: member \"safeArea.") + key +
                                 "\" is not a number");
    const double v = it->get<double>();
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(v >= 0 && v <= side))
        throw std::runtime_error(std::string("device profile: member \"safeArea.") + key +
                                 "\" is off the screen (0 to " + std::to_string(side) + ")");
    out = float(v);
}

NetworkReachability ParseReachability(const std::string& text) {
    if (text == "none" || text == "NotReachable") return NetworkReachability::NotReachable;
    if (text == "carrier" || text == "ReachableViaCarrierDataNetwork")
        return NetworkReachability::ReachableViaCarrierDataNetwork;
    if (text == "lan" || text == "wifi" || text == "ReachableViaLocalAreaNetwork")
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    throw std::runtime_error("device profile: unknown reachability \"" + text + "\" (none, carrier or lan)");
}

}  // namespace

// Works on a local profile and returns it only when all checks have passed, so a throw never
// leaves a half-read profile in use.
DeviceProfileData DeviceProfile::Parse(const nlohmann::json& doc) {
    if (!doc.is_object()) throw std::runtime_error("device profile: the document is not a JSON object");
    DeviceProfileData p;
    Read(doc, "name", p.name);
    Read(doc, "operatingSystem", p.operatingSystem);
    Read(doc, "deviceModel", p.deviceModel);
    ReadInt(doc, "systemMemorySize", p.systemMemorySize);
    ReadInt(doc, "graphicsMemorySize", p.graphicsMemorySize);
    if (auto it = doc.find("batteryLevel"); it != doc.end() && !it->is_null()) {
        if (!it->is_number())
            throw std::runtime_error("device profile: member \"batteryLevel\" is not a number");
        double level = it->get<double>();
        // Anything outside 0..1 is a phone that cannot tell.
        p.batteryLevel = (level >= 0.0 && level <= 1.0) ? float(level) : -1.0f;
    }
    // Must come before the safe area, whose limits are the screen sides read here or their
    // defaults.
    if (auto it = doc.find("screen"); it != doc.end() && !it->is_null()) {
        if (!it->is_object()) throw std::runtime_error("device profile: member \"screen\" is not an object");
        ReadInt(*it, "width", p.screenWidth, 1, kMaxScreenSide);
        ReadInt(*it, "height", p.screenHeight, 1, kMaxScreenSide);
        Read(*it, "orientation", p.orientation);
    }
    if (auto it = doc.find("safeArea"); it != doc.end() && !it->is_null()) {
        if (!it->is_object())
            throw std::runtime_error("device profile: member \"safeArea\" is not an object");
        ReadSafe(*it, "x", p.safeAreaX, p.screenWidth);
        ReadSafe(*it, "y", p.safeAreaY, p.screenHeight);
        ReadSafe(*it, "width", p.safeAreaWidth, p.screenWidth);
        ReadSafe(*it, "height", p.safeAreaHeight, p.screenHeight);
        // Each member can fit alone and still overshoot together: on a screen 1080 wide, x 100 and
        // width 1000 pass ReadSafe, but 1100 is past the edge.
        if (p.safeAreaX + p.safeAreaWidth > float(p.screenWidth) ||
            p.safeAreaY + p.safeAreaHeight > float(p.screenHeight))
            throw std::runtime_error("device profile: the safe area reaches past the screen");
    }
    std::string reach;
    Read(doc, "reachability", reach);
    // An absent, null or empty reachability keeps the default; any other unknown word throws.
    if (!reach.empty()) p.reachability = ParseReachability(reach);
    Read(doc, "installedPackages", p.installedPackages);
    if (p.installedPackages.size() > kMaxInstalledPackages)
        throw std::runtime_error("device profile: more than " + std::to_string(kMaxInstalledPackages) +
                                 " installed packages");
    return p;
}

// Turns the parser's limit error into a std::runtime_error with the same prefix as Parse, so
// LoadFile can catch it and put the path in front.
DeviceProfileData DeviceProfile::ParseText(std::string_view text) {
    try {
        return Parse(ParseLimitedJson(text, JsonLimits{kMaxFileBytes, kMaxDepth}));
    } catch (const JsonLimitError& ex) {
        throw std::runtime_error(std::string("device profile: ") + ex.what());
    }
}

DeviceProfileData DeviceProfile::LoadFile(const std::filesystem::path& file) {
    try {
        return ParseText(ReadLimitedFile(file, kMaxFileBytes));
    } catch (const std::runtime_error& ex) {
        throw std::runtime_error(file.string() + ": " + ex.what());
    }
}

const DeviceProfileData& DeviceProfile::current() {
    Slot& slot = CurrentSlot().get();
    if (!slot.profile) {
        // The defaults go in before the file is tried, so a broken file is logged once and the
        // defaults stay for later calls.
        slot.profile = DeviceProfileData{};
        if (Engine* e = Engine::TryCurrent()) {
            std::filesystem::path file = e->config().contentDir / "devices" / "default.json";
            std::error_code ec;
            if (!e->config().contentDir.empty() && std::filesystem::exists(file, ec)) {
                try {
                    slot.profile = LoadFile(file);
                } catch (const std::exception& ex) {
                    Log::error(std::string("Default device profile not used: ") + ex.what());
                }
            }
        }
    }
    return *slot.profile;
}

// Replaces the profile as given, without the checks made in Parse. Called before current(), it
// keeps the default file from being read at all.
void DeviceProfile::set(DeviceProfileData profile) {
    CurrentSlot().get().profile = std::move(profile);
}

}  // namespace eng
