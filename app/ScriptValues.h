#pragma once
// Numbers in automation scripts get the checks the command line gives its own: a value is the
// whole word, finite, and in the range its step allows. A script that says `wait inf` or
// `slider gearSlider nan` is refused when it is read, with its line, rather than run for ever
// or leave the truck's speed NaN for the rest of the match.
#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

inline constexpr double kMaxScriptSeconds = 24 * 3600;  // the longest wait or timeout a step may ask
inline constexpr std::size_t kMaxScriptBytes = 1u << 20;
inline constexpr double kMaxSliderValue = 1e6;  // a slider's value, either way (sliders clamp to their range)

// Whether `text` is a finite number in [lo, hi], all of it; `out` gets it.
bool ParseScriptNumber(const std::string& text, double lo, double hi, double& out);
// Whether `text` is a whole number that fits a stored integer (32 bits, signed).
bool ParseScriptInt(const std::string& text, std::int32_t& out);
// A seconds value, 0 to kMaxScriptSeconds.
bool ParseScriptSeconds(const std::string& text, double& out);

}  // namespace app
