/*
 * Reads the ad settings from a JSON document on first use and keeps them for the current engine.
 * The result is all or nothing: the helpers throw on bad input, Read catches that, logs it and
 * returns the defaults, and Get stores whatever Read returned.
 */
#include "game/ads/AdUnitSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

// The name must match exactly, including case. An unknown one throws, which makes Read discard the
// whole document.
eng::ads::AdPosition PositionFromName(const std::string& name) {
    using P = eng::ads::AdPosition;
    for (P p : {P::Top, P::Bottom, P::TopLeft, P::TopRight, P::BottomLeft, P::BottomRight, P::Center})
        if (name == eng::ads::AdPositionName(p)) return p;
    throw std::runtime_error("unknown banner position \"" + name + "\"");
}

std::array<std::string, 3> Tiers(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 3) throw std::runtime_error("a tiered format needs three units");
    return {j[0].get<std::string>(), j[1].get<std::string>(), j[2].get<std::string>()};
}

// Keys read with at() are required and throw when missing; those read with value() fall back to a
// default. That fallback covers only a missing key: one that is present with the wrong type, such
// as text for isAdaptiveBanner, still throws and loses all settings.
AdUnitSettings Read() {
    AdUnitSettings s;
    try {
        nlohmann::json j = eng::Engine::Current().resources().ReadDocument(AdUnitSettings::kFile);
        s.banner = j.at("banner").get<std::string>();
        s.nativeBanner = j.at("nativeBanner").get<std::string>();
        s.staticTiers = Tiers(j.at("static"));
        s.interstitial = j.at("interstitial").get<std::string>();
        s.rewardedInterstitialTiers = Tiers(j.at("rewardedInterstitial"));
        s.rewardedTiers = Tiers(j.at("rewarded"));
        s.bannerPosition = PositionFromName(j.value("bannerPosition", "Top"));
        s.mrecBannerPosition = PositionFromName(j.value("mrecBannerPosition", "BottomLeft"));
        s.isAdaptiveBanner = j.value("isAdaptiveBanner", s.isAdaptiveBanner);
        s.showBannerOnInilization = j.value("showBannerOnInilization", s.showBannerOnInilization);
        s.testDeviceIds = j.value("testDeviceIds", std::vector<std::string>{});
        if (std::string dev = j.value("developerDeviceHashedId", ""); !dev.empty())
            s.testDeviceIds.push_back(dev);
        // An unrecognised text here quietly means Disabled, unlike a banner position, which is
        // rejected.
        std::string geo = j.value("debugGeography", "disabled");
        s.debugGeography = geo == "regulated"      ? eng::ads::DebugGeography::Regulated
                           : geo == "notRegulated" ? eng::ads::DebugGeography::NotRegulated
                                                   : eng::ads::DebugGeography::Disabled;
        s.tagForUnderAgeOfConsent = j.value("tagForUnderAgeOfConsent", false);
        s.gamePackageName = j.value("gamePackageName", "");
        s.productName = j.value("productName", s.productName);
    } catch (const std::exception& ex) {
        eng::Log::error(std::string("ad unit settings cannot be read: ") + ex.what());
        // Returns a fresh object rather than s, which may be half filled: if "rewarded" is
        // missing, the banner units have already been stored in s.
        return AdUnitSettings{};
    }
    return s;
}

}  // namespace

const AdUnitSettings& AdUnitSettings::Get() {
    struct Slot {
        bool loaded = false;
        AdUnitSettings value;
    };
    static eng::PerEngine<Slot> slot;
    Slot& s = slot.get();
    if (!s.loaded) {
        s.value = Read();
        // Set after a failed read too, so the error is logged once and the file is not tried again
        // on each call.
        s.loaded = true;
    }
    return s.value;
}
