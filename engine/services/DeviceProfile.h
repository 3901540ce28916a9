#pragma once
// The phone the game believes it runs on: operating-system text, model, memory, graphics memory,
// battery, screen, safe area, reachability and installed packages. The answers come from a
// profile document (`--device FILE`, content/data/devices/*.json); without one, the shipped
// default profile is used. Each engine has its own current profile.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

struct DeviceProfileData {
    std::string name = "built-in";
    std::string operatingSystem = "Android OS 11 / API-30";
    std::string deviceModel = "Towline Reference Phone";
    int systemMemorySize = 4096;    // MB
    int graphicsMemorySize = 1024;  // MB
    float batteryLevel = 0.8f;      // 0..1; negative when the phone cannot tell
    int screenWidth = 1280;         // pixels
    int screenHeight = 720;
    std::string orientation = "LandscapeLeft";
    // Safe area in pixels, from the lower-left corner; empty (0 x 0) means the whole screen.
    float safeAreaX = 0, safeAreaY = 0, safeAreaWidth = 0, safeAreaHeight = 0;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::vector<std::string> installedPackages;
};

class DeviceProfile {
public:
    // What a profile may claim. A phone screen is a few thousand pixels a side; the safe area lies
    // on the screen; a profile file is a few hundred bytes.
    static constexpr int kMaxScreenSide = 16384;  // pixels
    static constexpr std::size_t kMaxInstalledPackages = 4096;
    static constexpr std::size_t kMaxFileBytes = 256u << 10;
    static constexpr int kMaxDepth = 4;

    // Reads a profile document; throws std::runtime_error with a readable reason. Members that
    // are absent keep the built-in values.
    static DeviceProfileData Parse(const nlohmann::json& document);
    // The same from a file's text, within the size and depth caps.
    static DeviceProfileData ParseText(std::string_view text);
    static DeviceProfileData LoadFile(const std::filesystem::path& file);

    // The current engine's profile: the one set, else content/data/devices/default.json, else the
    // built-in values.
    static const DeviceProfileData& current();
    static void set(DeviceProfileData profile);

    // The platform queries the game makes.
    static const std::string& operatingSystem() { return current().operatingSystem; }
    static const std::string& deviceModel() { return current().deviceModel; }
    static int systemMemorySize() { return current().systemMemorySize; }
    static int graphicsMemorySize() { return current().graphicsMemorySize; }
    static float batteryLevel() { return current().batteryLevel; }
    static NetworkReachability internetReachability() { return current().reachability; }
    static const std::vector<std::string>& installedPackages() { return current().installedPackages; }
};

}  // namespace eng
