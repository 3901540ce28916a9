// Fuzzes the ad network config reader. A config that reads must hold every knob in its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sdk/ads/AdNetworkConfig.h"

namespace {
using namespace eng::ads;

// Turns arbitrary bytes into a config and aborts, which the fuzzer records as a crash, if an
// accepted one breaks a limit. The entry point checks the start-up delay, unit count and consent
// delays itself, and sends the defaults and each unit through this check.
void CheckUnit(const UnitBehaviour& u) {
    // Written as a negated range because comparisons with NaN are false: this form catches NaN,
    // while "below 0 or above 1" would let it pass.
    if (!(u.fillRate >= 0 && u.fillRate <= 1) || !(u.failToOpenRate >= 0 && u.failToOpenRate <= 1))
        std::abort();
    if (!(u.latencyMin >= 0 && u.latencyMin <= u.latencyMax && u.latencyMax <= kMaxAdLatency)) std::abort();
    if (!(u.adLength >= 0 && u.adLength <= kMaxAdSeconds && u.closeAfter >= 0 &&
          u.closeAfter <= kMaxAdSeconds))
        std::abort();
    if (u.paidMicros < 0 || u.paidMicros > kMaxPaidMicros) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        std::vector<std::string> warnings;
        const AdNetworkConfig c = AdNetworkConfig::FromText(text, &warnings);
        if (!(c.initLatency >= 0 && c.initLatency <= kMaxAdLatency)) std::abort();
        if (c.units.size() > kMaxAdUnits) std::abort();
        CheckUnit(c.defaults);
        for (const auto& [unit, u] : c.units) CheckUnit(u);
        if (!(c.consent.latencyMin >= 0 && c.consent.latencyMin <= c.consent.latencyMax &&
              c.consent.latencyMax <= kMaxAdLatency))
            std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
