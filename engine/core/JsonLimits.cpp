/*
 * Loads JSON in stages that each refuse bad input before the next one runs. A file's type and size
 * are checked before its bytes are read, then the text's length and nesting are checked before
 * nlohmann sees it. Each refusal is thrown as a JsonLimitError holding a bare reason, and the file
 * entry point puts the path in front. Both limits are inclusive: a text of exactly maxBytes
 * passes.
 */
#include "engine/core/JsonLimits.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace eng {

// One pass that tracks only strings and brackets. {"a":[1,"]"]} gives 2, since the quoted bracket
// is skipped. Bracket kinds are not matched against each other, so malformed text still gets a
// number and is left to the parser to reject.
int JsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closers stop at 0. Otherwise "]][" would end at -1 and the later opener would
            // go uncounted.
            --depth;
        }
    }
    return deepest;
}

nlohmann::json ParseLimitedJson(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw JsonLimitError("larger than " + std::to_string(limits.maxBytes) + " bytes");
    // Counted before parsing, so that nothing of a deep document is ever built.
    if (JsonNestingDepth(text) > limits.maxDepth)
        throw JsonLimitError("nested deeper than " + std::to_string(limits.maxDepth) + " levels");
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& ex) {
        // nlohmann's texts name the byte; keep the line short and single.
        std::string why = ex.what();
        for (char& c : why)
            if (c == '\n' || c == '\r') c = ' ';
        throw JsonLimitError("not valid JSON: " + why);
    }
}

std::string ReadLimitedFile(const std::filesystem::path& file, std::size_t maxBytes) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) throw JsonLimitError("cannot read the file");
    if (std::filesystem::is_directory(status)) throw JsonLimitError("is a folder, not a file");
    // A device or a pipe has no size to check and may never end.
    if (!std::filesystem::is_regular_file(status)) throw JsonLimitError("is not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) throw JsonLimitError("cannot read the file");
    if (size > maxBytes) throw JsonLimitError("is larger than " + std::to_string(maxBytes) + " bytes");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw JsonLimitError("cannot read the file");
    // At most the size seen, even if the file grows meanwhile.
    std::string text(std::size_t(size), '\0');
    in.read(text.data(), std::streamsize(size));
    // A file that shrank after the size check gives a short read, which is kept as shorter text;
    // only a stream gone bad is an error.
    text.resize(std::size_t(in.gcount()));
    if (in.bad()) throw JsonLimitError("cannot read the file");
    return text;
}

nlohmann::json ReadLimitedJsonFile(const std::filesystem::path& file, const JsonLimits& limits) {
    try {
        return ParseLimitedJson(ReadLimitedFile(file, limits.maxBytes), limits);
    } catch (const JsonLimitError& ex) {
        throw JsonLimitError(file.string() + ": " + ex.what());
    }
}

}  // namespace eng
