/*
 * Decides whether the phone is low-end or ads-limited and copies the matching block of ad switches
 * into the global AdConstants. ApplyDeviceSettings clones the template, loads the JSON text into
 * the clone and has CheckDevice hold the phone's version, memory and battery against the
 * thresholds. The entry points for a model list, low memory or a new document use the same clone,
 * so without an earlier ApplyDeviceSettings they change no ad switch. The low-end and limit-ads
 * flags live in AdConstants and are only raised here, so they carry over from call to call.
 */
#include "game/device/DeviceSettingsManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/services/DeviceProfile.h"
#include "game/ads/AdConstants.h"
#include "game/device/DeviceSettingsJson.h"

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Indexed by the AndroidOS value. CheckDevice looks for these texts inside the system description,
// so "Android OS 5.0" is also found in "Android OS 5.0.2".
constexpr const char* kAndroidOsNames[] = {"",
                                           "Android OS 5.0",
                                           "Android OS 5.1",
                                           "Android OS 6.0",
                                           "Android OS 7.0",
                                           "Android OS 7.1",
                                           "Android OS 8.0",
                                           "Android OS 8.1",
                                           "Android OS 9.0",
                                           "Android OS 10",
                                           "Android OS 11",
                                           "Android OS 12"};

}  // namespace

// Each call starts over from the template, so a document loaded into the previous clone is lost. A
// failed load stops before CheckDevice and leaves flags and switches as they are.
void DeviceSettingsManager::ApplyDeviceSettings() {
    AdsSettings* source = _adsSettingsTemplate.get();
    if (!source) {
        eng::Log::error(
            "DeviceSettingsManager has no AdsSettings template; the device settings were not applied");
        return;
    }
    if (AdsSettings* old = _adsSettings.get()) eng::Destroy(old->gameObject());
    eng::GameObject& copy = eng::GameObject::Create(source->gameObject().name() + "(Clone)");
    copy.transform().SetParent(&transform(), false);
    AdsSettings& working = copy.AddComponent<AdsSettings>();
    working.deviceSettings = source->deviceSettings;
    working.lowEndDevices = source->lowEndDevices;
    _adsSettings = &working;

    // Existing text wins over the template's values. Otherwise the template is written out and
    // kept in the member for later calls. The editor text has no entry-level battery threshold, so
    // loading it sets 20 in each hardware block, whatever the template had.
    if (deviceSettingsJson.empty()) {
        try {
            deviceSettingsJson = WriteEditorJson(working.deviceSettings);
        } catch (const std::exception& ex) {
            eng::Log::error(std::string("Device settings could not be written as JSON: ") + ex.what());
            return;
        }
    }
    if (!LoadDocument(deviceSettingsJson, true)) return;
    CheckDevice();
}

// Replaces the live blocks but not the model list, and applies nothing to AdConstants. With
// `withAllDevices` false the present all-devices block stays, even if the text has one; with true,
// a text without that block clears it.
bool DeviceSettingsManager::LoadDocument(std::string_view text, bool withAllDevices) {
    AdsSettings* working = _adsSettings.get();
    if (!working) {
        eng::Log::error("DeviceSettingsManager has no working copy; the device settings were not loaded");
        return false;
    }
    // Converted whole before anything changes: a bad document leaves the live one as it was.
    DeviceSettings parsed;
    try {
        parsed = ToDeviceSettings(ParseDeviceSettingsJson(text));
    } catch (const DeviceSettingsError& ex) {
        eng::Log::error(std::string("Device settings JSON not loaded: ") + ex.what());
        return false;
    }
    DeviceSettings& live = working->deviceSettings;
    live.platform = parsed.platform;
    live.androidSettings = std::move(parsed.androidSettings);
    live.iosSettings = std::move(parsed.iosSettings);
    if (withAllDevices) live.allDevicesSettings = parsed.allDevicesSettings;
    live.lowEndDeviceSettings = parsed.lowEndDeviceSettings;
    live.limitadsettings = parsed.limitadsettings;
    live.lowMemorySettings = parsed.lowMemorySettings;
    return true;
}

// Tests every entry whose version name occurs in the system description, then falls back to the
// Any entries if none of those triggered. The ordinary block goes on last, and only if neither
// flag is set.
void DeviceSettingsManager::CheckDevice() {
    AdsSettings* working = _adsSettings.get();
    if (!working) {
        eng::Log::error("DeviceSettingsManager has no working copy; the device was not classified");
        return;
    }
    // A copy: SetAdsControl only reads the live document, but the entries must not move under us.
    const std::vector<AndroidDevice> entries = working->deviceSettings.androidSettings;
    // Overrides the platform given in the document, so a later ApplyDeviceModelSettings compares
    // the device model unless another load has set the platform again.
    working->deviceSettings.platform = DeviceType::Android;

    if (!entries.empty()) {
        const std::string& description = eng::DeviceProfile::operatingSystem();
        bool triggered = false;
        for (const AndroidDevice& entry : entries) {
            std::string name = GetAndroidOSName(entry);
            // An Any entry has an empty name. It is skipped here because find would report an
            // empty text at position 0 of any description.
            if (name.empty() || description.find(name) == std::string::npos) continue;
            eng::Log::info("========== " + name + " Detected =============");
            currentAndroidDevice = entry;
            if (EvaluateEntry(entry, name)) triggered = true;
        }
        if (!triggered) {
            for (const AndroidDevice& entry : entries)
                if (entry.os == AndroidOS::Any) EvaluateEntry(entry, "Any");
        }
    }
    // Goes by the flags, not by `triggered`. A threshold whose block has both flags false still
    // ends in the ordinary settings, while a flag raised by an earlier check or model match
    // prevents them.
    if (!AdConstants::isLowEndDevice() && !AdConstants::limitAds()) ApplyAllAdsSettings();
    ShowReadOnlyProperties();
}

// The three tests are independent and all run, so one entry can raise both flags through different
// thresholds. The limits are inclusive: 2048 MB at a threshold of 2048 is low. A battery level of
// 0.15 is low at a threshold of 20, which is compared as 0.2.
bool DeviceSettingsManager::EvaluateEntry(const AndroidDevice& entry, const std::string& name) {
    if (!entry.deviceHardware) {
        eng::Log::error("========== " + name +
                        " entry has no deviceHardware; its tests were skipped =============");
        return false;
    }
    const DeviceHardwareSettings& hw = *entry.deviceHardware;
    bool triggered = false;
    if (eng::DeviceProfile::systemMemorySize() <= hw.threshold_SystemMemory) {
        eng::Log::info("========== " + name + " Has low Ram than threshold =============");
        if (Classify(hw.onLowMemorySettings, name, "onLowMemorySettings")) triggered = true;
    }
    if (eng::DeviceProfile::graphicsMemorySize() <= hw.threshold_GraphicsMemory) {
        eng::Log::info("========== " + name + " Has low Graphics than threshold =============");
        if (Classify(hw.onlowGraphicsMemorySettings, name, "onlowGraphicsMemorySettings")) triggered = true;
    }
    // The phone reports a fraction; the document a percentage. Unknown (negative) is always low.
    if (eng::DeviceProfile::batteryLevel() <= float(hw.threshold_BatteryLevel) / 100.0f) {
        eng::Log::info("========== " + name + " Has low Battery than threshold =============");
        if (Classify(hw.onLowBatterySettings, name, "onLowBatterySettings")) triggered = true;
    }
    return triggered;
}

// True means the test had a block to act on, not that a flag was raised; even with both flags
// false it keeps CheckDevice from the Any entries.
bool DeviceSettingsManager::Classify(const std::optional<DeviceLowMemorySettings>& settings,
                                     const std::string& name, const char* member) {
    if (!settings) {
        eng::Log::error("========== " + name + " has no " + member + "; that test was skipped =============");
        return false;
    }
    SetAdsControl(*settings);
    return true;
}

// Raises the flags asked for, then picks blocks by the global flags, not by the argument. The
// limit-ads block goes last and overwrites what the low-end block wrote: if the first allows
// banners and the second does not, the order leaves banners off. Should the limit-ads block be
// missing, the low-end values remain.
void DeviceSettingsManager::SetAdsControl(const DeviceLowMemorySettings& lowmemorySettings) {
    if (lowmemorySettings.lowEndDevice) AdConstants::isLowEndDevice() = true;
    if (lowmemorySettings.limitAds) AdConstants::limitAds() = true;
    AdsSettings* working = _adsSettings.get();
    if (AdConstants::isLowEndDevice()) {
        eng::Log::info("========== Applying Low End Settings =============");
        ApplyBlock(working ? working->deviceSettings.lowEndDeviceSettings : std::nullopt,
                   "lowEndDeviceSettings");
    }
    if (AdConstants::limitAds()) {
        eng::Log::info("========== Applying limit Ads Settings =============");
        ApplyBlock(working ? working->deviceSettings.limitadsettings : std::nullopt, "limitadsettings");
    }
}

void DeviceSettingsManager::ApplyBlock(const std::optional<AdsControl>& block, const char* member) {
    if (!block) {
        eng::Log::error(std::string("Device settings have no ") + member +
                        " block; its ad switches were not applied");
        return;
    }
    AdConstants::showBannerAd() = block->banner;
    AdConstants::showAdaptiveBannerAd() = block->adaptiveBanner;
    AdConstants::showNativeBannerAd() = block->native;
    AdConstants::showStaticAd() = block->staticAd;
    AdConstants::showInterstitialAd() = block->interstitialAd;
    AdConstants::showRewardedAd() = block->RewardedAd;
    AdConstants::showRewardedInterstitialAd() = block->RewardedInterstitialAd;
    AdConstants::showApplovinAppOpen() = block->ApplovinAppOpenAd;
    AdConstants::showAdmobAppOpen() = block->AdmobAppOpenAd;
    AdConstants::adDelay() = block->AdDelay;
}

void DeviceSettingsManager::ApplyAllAdsSettings() {
    eng::Log::info("applying all settings");
    AdsSettings* working = _adsSettings.get();
    // A named empty optional lets both branches be lvalues, so `block` refers to the live block
    // without a copy.
    const std::optional<AdsControl> none;
    const std::optional<AdsControl>& block = working ? working->deviceSettings.allDevicesSettings : none;
    if (!block) {
        eng::Log::error("Device settings have no allDevicesSettings block; its ad switches were not applied");
        return;
    }
    // The adaptive-banner and second app-open switches are left as they are on an ordinary phone.
    AdConstants::showBannerAd() = block->banner;
    AdConstants::showNativeBannerAd() = block->native;
    AdConstants::showStaticAd() = block->staticAd;
    AdConstants::showInterstitialAd() = block->interstitialAd;
    AdConstants::showRewardedAd() = block->RewardedAd;
    AdConstants::showRewardedInterstitialAd() = block->RewardedInterstitialAd;
    AdConstants::showApplovinAppOpen() = block->ApplovinAppOpenAd;
    AdConstants::adDelay() = block->AdDelay;
    eng::Log::info("applied all settings");
}

// Returns silently without a clone or block, leaving LowMemoryAdsSettings as it was. It does not
// touch the two flags or refresh the read-only fields, so those show older values until
// ShowReadOnlyProperties runs.
void DeviceSettingsManager::ApplyLowMemorySettings() {
    AdsSettings* working = _adsSettings.get();
    if (!working || !working->deviceSettings.lowMemorySettings) return;
    eng::Log::info("========== Applying Low Memory Ads Settings =============");
    LowMemoryAdsSettings = true;
    ApplyBlock(working->deviceSettings.lowMemorySettings, "lowMemorySettings");
}

// Replaces the model list, then looks for its entries inside the device's name, ignoring case:
// "Vivo 2007" is found in "vivo vivo 2007". Text that does not parse keeps the former list and
// ends the call. An empty entry matches every device.
void DeviceSettingsManager::ApplyDeviceModelSettings(const std::string& json) {
    try {
        lowendDevices = ParseLowEndDevices(json);
    } catch (const DeviceSettingsError& ex) {
        eng::Log::error(std::string("Low end device list not loaded: ") + ex.what());
        return;
    }
    AdsSettings* working = _adsSettings.get();
    // Without a clone the platform counts as Android, and a match then raises the flag but finds
    // no block to apply. On iOS the entries are compared with the system description instead of
    // the model.
    DeviceType platform = working ? working->deviceSettings.platform : DeviceType::Android;
    const std::string& model = eng::DeviceProfile::deviceModel();
    std::string subject;
    if (platform == DeviceType::Android)
        subject = model;
    else if (platform == DeviceType::Ios)
        subject = eng::DeviceProfile::operatingSystem();
    else
        return;
    eng::Log::info("========== Current Device: " + subject + json + " =============");
    const std::string lowered = Lower(subject);
    bool matched = std::any_of(
        lowendDevices.Devices.begin(), lowendDevices.Devices.end(),
        [&](const std::string& entry) { return lowered.find(Lower(entry)) != std::string::npos; });
    if (!matched) return;
    eng::Log::info("========== " + model + " Falls in low End Devices =============");
    // Asks only for the low-end flag, but SetAdsControl also applies the limit-ads block again if
    // that flag was raised before.
    SetAdsControl(DeviceLowMemorySettings{true, false});
}

// Keeps the present all-devices block, just as SaveJson leaves that block out. The phone is not
// classified again, so the new blocks take effect only when one is next applied.
void DeviceSettingsManager::GetJsonText(const std::string& text) {
    if (!LoadDocument(text, false)) return;
    const auto& entries = _adsSettings->deviceSettings.androidSettings;
    const char* first = entries.empty() ? nullptr : EnumName(entries.front().os);
    eng::Log::info(std::string("Device settings are: ") + (first ? first : "no Android entry"));
}

// The fields are a snapshot and do not follow later changes. LowMemoryAdsSettings is the
// exception: ApplyLowMemorySettings sets it, and it is only logged here.
void DeviceSettingsManager::ShowReadOnlyProperties() {
    showProperity = true;
    lowEndDeviceSettings = AdConstants::isLowEndDevice();
    LimitAdsDeviceSettings = AdConstants::limitAds();
    ShowBanner = AdConstants::showBannerAd();
    ShowNativeBanner = AdConstants::showNativeBannerAd();
    ShowStatic = AdConstants::showStaticAd();
    ShowInterstitial = AdConstants::showInterstitialAd();
    ShowRewarded = AdConstants::showRewardedAd();
    ShowRewardedInterstitial = AdConstants::showRewardedInterstitialAd();
    showAppOpenAd = AdConstants::showApplovinAppOpen();
    eng::Log::info(eng::Format(
        "<================ Current Ads Settings ================>\n"
        "Is Low End: {0}\n"
        "Is Limit Ads: {1}\n"
        "Is Low Memory Ads: {2}\n"
        "Show Banner Ads: {3}\n"
        "show Native Banner Ad: {4}\n"
        "Show Static Ad: {5}\n"
        "Show Interstitial Ad: {6}\n"
        "Show Rewarded Ad: {7}\n"
        "Show Rewarded Interstitial Ad: {8}\n"
        "Show App Open Ad: {9}\n"
        "<================ End ================>",
        lowEndDeviceSettings, LimitAdsDeviceSettings, LowMemoryAdsSettings, ShowBanner, ShowNativeBanner,
        ShowStatic, ShowInterstitial, ShowRewarded, ShowRewardedInterstitial, showAppOpenAd));
}

std::string DeviceSettingsManager::GetAndroidOSName(const AndroidDevice& device) const {
    int v = int(device.os);
    return (v >= 1 && v <= 11) ? kAndroidOsNames[v] : "";
}

// The members run from IOS_11 = 1 to IOS_16 = 6, so 10 + v is the version: IOS_15 is 5 and gives
// "IOS 15", or "iPadOS 15" when the system description names iPadOS in any letter case.
std::string DeviceSettingsManager::GetIOSOSName(const IOSDevice& device) const {
    int v = int(device.os);
    if (v < 1 || v > 6) return "";
    const std::string description = Lower(eng::DeviceProfile::operatingSystem());
    const std::string ipad = Lower("iPadOS");
    if (device.os == IOSOS::IOS_15) eng::Log::info("Device Checking : " + description + " with " + ipad);
    const bool isPad = description.find(ipad) != std::string::npos;
    return (isPad ? "iPadOS " : "IOS ") + std::to_string(10 + v);
}

std::string DeviceSettingsManager::SaveJson(const DeviceSettings& settings) {
    return SaveDeviceSettingsJson(settings, false);
}
