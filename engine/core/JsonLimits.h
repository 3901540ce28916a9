#pragma once
// Bounded JSON reading for every document that comes from outside the build: remote values, ad
// and device configs, level and map files, the analytics and consent files. nlohmann parses
// without recursion, but dumping, comparing and our own readers walk a value recursively, so a
// file nested tens of thousands deep would overflow the stack; and a file of any size would be
// read whole. Both are refused up front, with a one-line reason.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {

struct JsonLimits {
    std::size_t maxBytes = 1u << 20;  // the largest document read, in bytes
    int maxDepth = 16;                // arrays and objects inside one another, the outermost counting 1
};

// Thrown for a document over a limit or not JSON at all; what() is one line.
class JsonLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How deeply arrays and objects nest in `text`, counted without parsing (strings skipped).
int JsonNestingDepth(std::string_view text);
// Parses `text` within the limits; throws JsonLimitError with the reason.
nlohmann::json ParseLimitedJson(std::string_view text, const JsonLimits& limits);
// Reads and parses a file within the limits: the size is checked before anything is read.
// Throws JsonLimitError naming the file ("FILE: is larger than N bytes").
nlohmann::json ReadLimitedJsonFile(const std::filesystem::path& file, const JsonLimits& limits);
// Reads a regular file of at most `maxBytes` as text; throws JsonLimitError with the reason
// alone ("cannot read the file", "is a folder, not a file", "is larger than N bytes").
std::string ReadLimitedFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace eng
