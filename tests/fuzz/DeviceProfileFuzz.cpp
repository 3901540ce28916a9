// Fuzzes the device profile reader. A profile that reads must describe a screen a phone could have
// and a safe area on it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "engine/services/DeviceProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const eng::DeviceProfileData p =
            eng::DeviceProfile::ParseText(std::string_view(reinterpret_cast<const char*>(data), size));
        const int side = eng::DeviceProfile::kMaxScreenSide;
        if (p.screenWidth < 1 || p.screenWidth > side || p.screenHeight < 1 || p.screenHeight > side)
            std::abort();
        if (!(p.safeAreaX >= 0 && p.safeAreaY >= 0 && p.safeAreaWidth >= 0 && p.safeAreaHeight >= 0))
            std::abort();
        if (p.safeAreaX + p.safeAreaWidth > float(p.screenWidth) ||
            p.safeAreaY + p.safeAreaHeight > float(p.screenHeight))
            std::abort();
        if (p.installedPackages.size() > eng::DeviceProfile::kMaxInstalledPackages) std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
