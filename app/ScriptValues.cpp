/*
 * Turns one script word into a number, refusing it unless the whole word is used up, and writes
 * `out` only on success.
 */
#include "app/ScriptValues.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace app {

bool ParseScriptNumber(const std::string& text, double lo, double hi, double& out) {
    // strtod skips leading blanks, so a quoted word that starts with one is refused here.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // NaN passes both range comparisons, so isfinite has to catch it.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ParseScriptInt(const std::string& text, std::int32_t& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    // strtoll tells overflow through errno and does not clear it.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || errno == ERANGE ||
        v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return false;
    out = std::int32_t(v);
    return true;
}

bool ParseScriptSeconds(const std::string& text, double& out) {
    return ParseScriptNumber(text, 0, kMaxScriptSeconds, out);
}

}  // namespace app
