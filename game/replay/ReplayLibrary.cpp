/*
 * Files replays on disk under one root: recent runs by number, the best win of a career level, and
 * saves by name. `Keep` writes the recent file first and gives up if that fails, then prunes, then
 * measures a career win against what `Best` reads back. No counter is stored: the next run number
 * comes from the file names found.
 */
#include "game/replay/ReplayLibrary.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kRunPrefix = "run-";

// The run numbers of the recent folder, oldest first.
std::vector<long> RunNumbers(const std::filesystem::path& dir) {
    std::vector<long> out;
    std::error_code ec;
    // A folder that can't be opened gives an empty list through `ec`, so `Keep` starts at run 1.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kRunPrefix, 0) != 0 || entry.path().extension() != ReplayLibrary::kExtension) continue;
        const std::string digits = entry.path().stem().string().substr(4);
        // At most nine digits keeps `std::stol` in range even where a long has 32 bits.
        if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
            continue;
        out.push_back(std::stol(digits));
    }
    // Sorted as numbers, so run 10 follows run 9: `Keep` takes the last as the newest and prunes
    // from the front.
    std::sort(out.begin(), out.end());
    return out;
}

std::filesystem::path RunPath(const std::filesystem::path& dir, long n) {
    return dir / (kRunPrefix + std::to_string(n) + ReplayLibrary::kExtension);
}

}  // namespace

std::filesystem::path ReplayLibrary::BestPath(int level) const {
    return root_ / "best" / ("career-" + std::to_string(level) + kExtension);
}

std::filesystem::path ReplayLibrary::Keep(const Replay& replay, std::string* why) {
    const std::filesystem::path recent = root_ / "recent";
    std::vector<long> runs = RunNumbers(recent);
    const std::filesystem::path file = RunPath(recent, runs.empty() ? 1 : runs.back() + 1);
    if (!WriteReplay(file, replay, why)) return {};
    // The oldest go once more than kKeepRecent are kept (the new one is not in `runs`).
    std::error_code ec;
    // With runs 3 to 7 listed and 8 just written, only i = 0 passes (0 + 5 <= 5): run 3 goes and
    // five remain.
    for (std::size_t i = 0; i + kKeepRecent <= runs.size(); ++i)
        std::filesystem::remove(RunPath(recent, runs[i]), ec);

    if (replay.mode == ReplayMode::Career && replay.ending == "win") {
        std::optional<Replay> best = Best(replay.index);
        // An equal time keeps the older file; a file that `Best` refuses counts as none, so this
        // win replaces it.
        if (!best || replay.time < best->time) WriteReplay(BestPath(replay.index), replay, why);
    }
    return file;
}

std::optional<Replay> ReplayLibrary::Best(int level) const {
    std::error_code ec;
    const std::filesystem::path file = BestPath(level);
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::optional<Replay> r = ReadReplay(file, nullptr);
    if (r && (r->mode != ReplayMode::Career || r->index != level)) return std::nullopt;
    return r;
}

std::string ReplayLibrary::FileName(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
            out.push_back(c);
        else if (c == ' ')
            out.push_back('_');
        else
            return {};  // a dot, a slash or anything else: not a name we store
    }
    // An empty name ends here too, since `all_of` holds for an empty range.
    if (out.size() > kMaxSavedName || std::all_of(out.begin(), out.end(), [](char c) { return c == '_'; }))
        return {};
    return out;
}

std::optional<std::filesystem::path> ReplayLibrary::Save(const Replay& replay, std::string_view name,
                                                         std::string* why) {
    const std::string file = FileName(name);
    if (file.empty()) {
        if (why)
            *why = "a replay name is 1 to " + std::to_string(kMaxSavedName) +
                   " letters, digits, spaces, '-' or '_'";
        return std::nullopt;
    }
    const std::filesystem::path path = root_ / "saved" / (file + kExtension);
    if (!WriteReplay(path, replay, why)) return std::nullopt;
    return path;
}
