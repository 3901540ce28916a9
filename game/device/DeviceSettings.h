#pragma once
// The device-settings document: per operating-system version, the hardware thresholds under which
// a phone counts as low-end or ads-limited, and the four blocks of ad switches. This is the
// editor form (what the AdsSettings template holds); DeviceSettingsJson.h has the JSON form.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class DeviceType : std::int32_t { Android = 0, Ios = 1 };

enum class AndroidOS : std::int32_t {
    Any = 0,
    Android_5_0 = 1,
    Android_5_1 = 2,
    Android_6_0 = 3,
    Android_7_0 = 4,
    Android_7_1 = 5,
    Android_8_0 = 6,
    Android_8_1 = 7,
    Android_9_0 = 8,
    Android_10 = 9,
    Android_11 = 10,
    Android_12 = 11,
};

enum class IOSOS : std::int32_t {
    Any = 0,
    IOS_11 = 1,
    IOS_12 = 2,
    IOS_13 = 3,
    IOS_14 = 4,
    IOS_15 = 5,
    IOS_16 = 6
};

// What a triggered threshold makes of the phone.
struct DeviceLowMemorySettings {
    bool lowEndDevice = false;
    bool limitAds = false;
};

struct DeviceHardwareSettings {
    int threshold_SystemMemory = 2048;  // MB; at or below counts as low RAM
    std::optional<DeviceLowMemorySettings> onLowMemorySettings;
    int threshold_GraphicsMemory = 512;  // MB; at or below counts as low graphics memory
    std::optional<DeviceLowMemorySettings> onlowGraphicsMemorySettings;
    int threshold_BatteryLevel = 0;  // percent; every JSON load replaces it with the entry's own
    std::optional<DeviceLowMemorySettings> onLowBatterySettings;
};

// One block of ad switches, copied into AdConstants by the device-settings manager.
struct AdsControl {
    int AdDelay = 0;
    int firstAppOpenAdSession = 0;         // carried, applied by nothing
    bool showAppOpenAfterEveryAd = false;  // carried, applied by nothing
    bool banner = false;
    bool adaptiveBanner = false;
    bool native = false;
    bool staticAd = false;
    bool interstitialAd = false;
    bool RewardedAd = false;
    bool RewardedInterstitialAd = false;
    bool ApplovinAppOpenAd = false;
    bool AdmobAppOpenAd = false;
};

struct AndroidDevice {
    AndroidOS os = AndroidOS::Any;
    std::optional<DeviceHardwareSettings> deviceHardware = DeviceHardwareSettings{};
};

struct IOSDevice {
    IOSOS os = IOSOS::Any;
    std::optional<DeviceHardwareSettings> deviceHardware = DeviceHardwareSettings{};
};

struct DeviceSettings {
    DeviceType platform = DeviceType::Android;
    std::vector<AndroidDevice> androidSettings;
    std::vector<IOSDevice> iosSettings;
    std::optional<AdsControl> allDevicesSettings = AdsControl{};
    std::optional<AdsControl> lowEndDeviceSettings = AdsControl{};
    std::optional<AdsControl> limitadsettings = AdsControl{};
    std::optional<AdsControl> lowMemorySettings = AdsControl{};
};

// Editor form of the low-end model list.
struct LowEndDevicesRoot {
    std::vector<std::string> Devices;
};

// JSON form of the model list; a text without "Devices" keeps these two.
struct LowEndDevices {
    std::vector<std::string> Devices = {"Vivo 2007", "OPPO CPH1853"};
};
