#pragma once
// Every key the game stores, with the defaults its readers pass. Keys are case-sensitive; derived
// keys are a prefix followed by a plain decimal index (see IndexedKey).
#include <string>
#include <string_view>

namespace keys {

// Player state
inline constexpr std::string_view kPlayerCoins = "PlayerCoins";
inline constexpr std::string_view kPlayerVolume = "PlayerVolume";    // 1 = muted
inline constexpr std::string_view kMusicVolume = "MusicVolume";      // 0..1, default 1
inline constexpr std::string_view kEffectsVolume = "EffectsVolume";  // 0..1, default 1
inline constexpr std::string_view kSelectedVehicleIndex = "SelectedVehicleIndex";
inline constexpr std::string_view kModeSelection = "modeselection";  // 0 free roam, 1 career
inline constexpr std::string_view kFreeModes = "freemodes";          // 0 offroad, 1 forest, 2 desert
inline constexpr std::string_view kLevelIndex = "levelindex";        // 0..14
inline constexpr std::string_view kUnlockLevels = "unlocklevels";    // 0..14
inline constexpr std::string_view kSceneIndex = "SceneIndex";        // gameplay scene name
inline constexpr std::string_view kModeIndex = "ModeIndex";
inline constexpr std::string_view kOwnedCarIndex = "OwnedCarIndex";    // prefix
inline constexpr std::string_view kOwnedModeIndex = "OwnedModeIndex";  // prefix
inline constexpr std::string_view kSetting = "setting";
inline constexpr std::string_view kQuality = "Quality";
inline constexpr std::string_view kLensFlares = "LensFlares";
inline constexpr std::string_view kControllerType = "ControllerType";              // 0 buttons, 1 tilt
inline constexpr std::string_view kInternetProbeAddress = "InternetProbeAddress";  // an http(s) address
inline constexpr std::string_view kShowFPS = "ShowFPS";  // 1: the frame-rate readout shows
inline constexpr std::string_view kRateUs = "rateus";
inline constexpr std::string_view kEngineHeatValue = "EngineHeatValue";
inline constexpr std::string_view kHeat = "heat";
inline constexpr std::string_view kDirection = "direction";    // prefix: hint flags 0, 1, 2
inline constexpr std::string_view kBestTime = "BestTime";      // prefix + level: best win time (s)
inline constexpr std::string_view kLevelStars = "LevelStars";  // prefix + level: most stars won, 1..3
inline constexpr std::string_view kTotalPlays = "TotalPlays";
inline constexpr std::string_view kFreeRoamPlays = "FreeRoamPlays";
inline constexpr std::string_view kTotalHighwayPlays = "TotalHighwayPlays";
inline constexpr std::string_view kTotalArenaPlays = "TotalArenaPlays";

// Ads, consent and analytics
inline constexpr std::string_view kAdsKey = "ADS_KEY";
inline constexpr std::string_view kRateKey = "RATE_KEY";
inline constexpr std::string_view kGameSession = "GameSession";
inline constexpr std::string_view kCpMenu = "CP_Menu";
inline constexpr std::string_view kGoogleAppTracking = "GoogleAppTracking";
// The consent flow's answer for analytics: 1 granted, 0 denied; absent until the flow answers.
inline constexpr std::string_view kAnalyticsConsent = "AnalyticsConsent";
inline constexpr std::string_view kAppOpenLevelWinCounter = "AppOpenLevelWinCounterString";
inline constexpr std::string_view kTroasPrefix = "tROAS";  // prefix followed by a name

// Read defaults that differ from 0 / 0.0 / "".
inline constexpr int kQualityDefault = 2;
inline constexpr int kLensFlaresDefault = 1;
inline constexpr int kAdsKeyDefault = 1;
inline constexpr int kRateKeyDefault = 1;
inline constexpr int kCpMenuDefault = 1;
inline constexpr std::string_view kTroasDefault = "0";
inline constexpr std::string_view kDefaultGameplayScene = "gameplay";

// "OwnedCarIndex" + 12 -> "OwnedCarIndex12".
inline std::string IndexedKey(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

}  // namespace keys
