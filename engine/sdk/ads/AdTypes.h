#pragma once
// Plain values of the simulated ad network: requests, sizes, positions, errors, ad values,
// response information, rewards and the start-up status.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eng::ads {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
const char* AdFormatName(AdFormat format);  // "banner", "interstitial", ...

// An ad request. The game only ever sends empty ones; the fields are here for completeness.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

struct AdSize {
    static constexpr int kFullWidth = -1;  // "as wide as the screen"
    int width = 320;                       // dp, or kFullWidth
    int height = 50;                       // dp
    std::string name = "BANNER";

    static AdSize Banner() { return {320, 50, "BANNER"}; }
    static AdSize MediumRectangle() { return {300, 250, "MEDIUM_RECTANGLE"}; }
    static AdSize LandscapeAnchoredAdaptive(int width) { return {width, 50, "ANCHORED_ADAPTIVE"}; }
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* AdPositionName(AdPosition position);

struct ResponseInfo {
    std::string responseId;
    std::string adapter;  // the adapter that filled the request
    std::string ToString() const;
};

// Why a full-screen ad could not be shown, or a consent step failed.
struct AdError {
    int code = 0;
    std::string domain = "sim.ads";
    std::string message;
    std::string ToString() const;
};

// Why a load failed; carries the response information of the failed request.
struct LoadAdError : AdError {
    ResponseInfo response;
    std::string ToString() const;
};

// Load error codes, as the network reports them.
inline constexpr int kErrorInternal = 0;
inline constexpr int kErrorInvalidRequest = 1;
inline constexpr int kErrorNetwork = 2;
inline constexpr int kErrorNoFill = 3;
// Show error codes.
inline constexpr int kErrorAdAlreadyUsed = 10;
inline constexpr int kErrorAdNotReady = 11;
inline constexpr int kErrorAnotherAdShowing = 12;
inline constexpr int kErrorShowFailed = 13;

struct AdValue {
    enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
    std::int64_t valueMicros = 0;  // millionths of the currency
    std::string currencyCode = "USD";
    Precision precision = Precision::Estimated;
    std::string ToString() const;
};

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

enum class AdapterState { NotReady, Ready };
struct AdapterStatus {
    AdapterState state = AdapterState::Ready;
    std::string description;
    int latencyMs = 0;
};
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;  // by adapter name
};
const char* AdapterStateName(AdapterState state);  // "Ready" / "NotReady"

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

}  // namespace eng::ads
