#pragma once
// Points and coins only ever grow in play, and a long enough run (or an edited save) must not
// wrap them negative: additions stop at the type's limits instead.
#include <limits>

namespace util {

constexpr int SaturatingAdd(int a, int b) {
    if (b > 0 && a > std::numeric_limits<int>::max() - b) return std::numeric_limits<int>::max();
    if (b < 0 && a < std::numeric_limits<int>::min() - b) return std::numeric_limits<int>::min();
    return a + b;
}

}  // namespace util
