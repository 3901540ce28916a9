/*
 * Answers whether ads and menus may appear, and offers a few device and text helpers. Lasting
 * choices and the session count live in Prefs, while the flags and the banner hook live in Values,
 * held per engine. Switching ads off or recording a rating saves the key first and then calls the
 * hook to hide the banner.
 */
#include "game/ads/AdConstants.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/services/DeviceProfile.h"
#include "engine/services/MemoryReadout.h"
#include "engine/services/Prefs.h"
#include "game/shell/PrefKeys.h"

AdConstants::Values& AdConstants::values() {
    static eng::PerEngine<Values> state;
    return state.get();
}

bool AdConstants::shouldDisplayAds() {
    // Only a stored 1 means on; another number counts as off.
    return eng::Prefs::getInt(keys::kAdsKey, keys::kAdsKeyDefault) == 1;
}

void AdConstants::disableAds() {
    eng::Prefs::setInt(keys::kAdsKey, 0);
    eng::Prefs::save();
    // The hook is empty while no facade is attached, and calling an empty std::function throws.
    if (values().hideStandardBanner) values().hideStandardBanner();
}

// Changes only the stored key; a banner hidden by disableAds is not brought back here.
void AdConstants::EnableAds() {
    eng::Prefs::setInt(keys::kAdsKey, 1);
    eng::Prefs::save();
}

bool AdConstants::shouldDisplayRateMenu() {
    return eng::Prefs::getInt(keys::kRateKey, keys::kRateKeyDefault) == 1;
}

// The stored 0 makes shouldDisplayRateMenu return false from now on.
void AdConstants::userHasRatedApp() {
    eng::Prefs::setInt(keys::kRateKey, 0);
    eng::Prefs::save();
    if (values().hideStandardBanner) values().hideStandardBanner();
}

bool AdConstants::shouldDisplayCPMenu() {
    return eng::Prefs::getInt(keys::kCpMenu, keys::kCpMenuDefault) == 1;
}

std::int32_t AdConstants::getGameSession() {
    return eng::Prefs::getInt(keys::kGameSession, 0);
}

void AdConstants::CountGameSession() {
    // With nothing stored the count reads as 0, so the first call stores 1.
    eng::Prefs::setInt(keys::kGameSession, getGameSession() + 1);
}

bool AdConstants::CanShowFirstAppOpen() {
    std::int32_t n = firstAppOpenSession();
    // Nothing in the game changes the divisor; a zero one would have no sessions to match.
    if (n == 0) return false;
    // With the initial divisor of 2, sessions 2, 4 and 6 match. A count of 0 matches too, so
    // whether CountGameSession has already run changes the answer.
    return getGameSession() % n == 0;
}

bool AdConstants::isInternetReachable() {
    // Only these two results count as online; other values give false.
    auto r = eng::DeviceProfile::internetReachability();
    return r == eng::NetworkReachability::ReachableViaCarrierDataNetwork ||
           r == eng::NetworkReachability::ReachableViaLocalAreaNetwork;
}

bool AdConstants::GetInternetStatus() {
    return isInternetReachable();
}

bool AdConstants::checkPackageAppIsPresent(std::string_view package) {
    const auto& installed = eng::DeviceProfile::installedPackages();
    // The whole name must match exactly, including case.
    return std::find(installed.begin(), installed.end(), package) != installed.end();
}

bool AdConstants::IsCurrentPackageAvailable(std::string_view packageName) {
    return checkPackageAppIsPresent(packageName);
}

// The bold tag is nested inside the colour tag and closed first. Text and colour go in unescaped,
// so tags within them stay active.
std::string AdConstants::Colorize(std::string_view text, std::string_view color, bool bold) {
    std::string out = "<color=";
    out += color;
    out += ">";
    if (bold) out += "<b>";
    out += text;
    if (bold) out += "</b>";
    out += "</color>";
    return out;
}

void AdConstants::EnableGC() {
    // Collection is enabled before the explicit Collect, which then runs in that mode.
    eng::GarbageCollector::setMode(eng::GarbageCollectorMode::Enabled);
    eng::GarbageCollector::Collect();
}

// Simulated network units: the network's prefix, a 16-digit publisher number, a 10-digit unit.
std::string AdsIds::AppOpenAdTier1() {
    // The three tiers share the part before the slash and differ only in the unit number after it.
    return "sim-app-pub-7310482259136604/4417920381";
}
std::string AdsIds::AppOpenAdTier2() {
    return "sim-app-pub-7310482259136604/8265039174";
}
std::string AdsIds::AppOpenAdTier3() {
    return "sim-app-pub-7310482259136604/1950736428";
}
