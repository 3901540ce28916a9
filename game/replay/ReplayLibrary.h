#pragma once
// Where replays are kept in the data folder, and which are kept:
//   replays/recent/run-<n>.twrp    the last kKeepRecent runs, whatever their end; older ones go
//   replays/best/career-<l>.twrp   the fastest win of each career level (the ghost races it)
//   replays/saved/<name>.twrp      a run the player saved from the pause menu, under a name
#include <filesystem>
#include <optional>
#include <string>

#include "game/replay/ReplayFile.h"

class ReplayLibrary {
public:
    static constexpr int kKeepRecent = 5;
    static constexpr std::size_t kMaxSavedName = 40;
    static constexpr const char* kExtension = ".twrp";

    explicit ReplayLibrary(std::filesystem::path dataDir) : root_(std::move(dataDir) / "replays") {}

    // Files a finished run: into the recent runs (pruning the oldest), and as the level's best
    // when it is a career win faster than the best so far. Returns the recent run's path, or
    // empty with `why` set.
    std::filesystem::path Keep(const Replay& replay, std::string* why);
    // The best run of a career level, if one is kept and readable.
    std::optional<Replay> Best(int level) const;
    std::filesystem::path BestPath(int level) const;
    // Saves a run under a name the player typed; false with `why` for a name that is not one.
    std::optional<std::filesystem::path> Save(const Replay& replay, std::string_view name, std::string* why);
    // The name as it is stored: letters, digits, '-' and '_' (spaces become '_'), or empty when
    // nothing of it is usable or it is too long.
    static std::string FileName(std::string_view name);

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};
