// Fuzzes the level and free-roam map reader. A file that reads must be one the builders can lay
// out: every number in range, every piece of a known kind, no more pieces than the cap.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "content/scenes/LevelFile.h"

namespace {

// Turns the fuzzer's bytes into text, reads it as level 3 and aborts if a level that reads breaks
// a limit, which the fuzzer records as a crash. The reader asks a predicate over this set whether
// a kind is known, and the checks then use the same set on the props it returns. A
// std::runtime_error counts as a refusal and ends the input normally, while an exception of
// another type escapes.
const std::set<std::string> kKinds = {"goal",   "rock",    "tree",    "hill",  "coin",   "checkpoint",
                                      "mud",    "release", "anchor",  "stuck", "stones", "ramp",
                                      "ground", "trailer", "traffic", "load",  "rotate", "beacon",
                                      "log",    "bridge",  "water",   "night"};

// The limit is inclusive on both sides: with a limit of 10, -10 passes and 10.5 fails. NaN and
// infinities fail at isfinite.
bool Within(float v, float limit) {
    return std::isfinite(v) && std::fabs(v) <= limit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const content::CareerLevel level =
            content::ReadLevelText(3, text, [](const std::string& kind) { return kKinds.count(kind) > 0; });
        if (level.props.size() > content::kMaxLevelProps || level.route.size() > content::kMaxRouteLegs)
            std::abort();
        // The range is negated as a whole so that NaN, which fails every comparison, aborts too.
        if (!(level.parTime >= 0 && level.parTime <= content::kMaxParTime)) std::abort();
        for (const content::CareerProp& p : level.props) {
            if (!kKinds.count(p.kind)) std::abort();
            for (int i = 0; i < 3; ++i) {
                if (!Within(p.position[i], content::kMaxCoordinate)) std::abort();
                // Zero is refused here, unlike for positions: a piece must have some extent on all
                // three axes.
                if (!(p.size[i] > 0 && p.size[i] <= content::kMaxPropSize)) std::abort();
            }
            if (!Within(p.pitch, content::kMaxAngle) || !Within(p.yaw, content::kMaxAngle)) std::abort();
            // The count is optional, but once present it must be 1 to 32, so 0 and 33 both abort.
            if (p.kind == "traffic" && p.data.contains("cars")) {
                const auto cars = p.data.at("cars").get<long long>();
                if (cars < 1 || cars > 32) std::abort();
            }
        }
        for (const auto& leg : level.route)
            if (!Within(leg.to.x, content::kMaxCoordinate) || !Within(leg.to.y, content::kMaxCoordinate) ||
                !Within(leg.speed, content::kMaxRouteSpeed))
                std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
