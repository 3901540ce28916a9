#pragma once
// The user's consent answer as kept in <data-dir>/consent.json: {"status": NAME, "consented": B}.
// The file is tiny; anything larger or nested is not ours and reads as no answer.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace eng::ads {

inline constexpr std::size_t kMaxConsentFileBytes = 4096;
inline constexpr int kMaxConsentFileDepth = 1;

struct ConsentRecord {
    std::string status;  // as written: "Obtained", "Required", ...; empty when absent or not a string
    std::optional<bool> consented;
};

// Throws JsonLimitError with a one-line reason for a text that is too large, nested, not JSON
// or not an object.
ConsentRecord ParseConsentRecord(std::string_view text);

}  // namespace eng::ads
