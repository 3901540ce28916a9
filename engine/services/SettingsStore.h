#pragma once
// The game's persistent key-value store. Every read and write works on memory; the keys changed
// since the last save go to an SQLite file in one transaction, so a killed process loses at most the
// unsaved changes and never the file. A file we cannot read as ours is moved aside, never deleted.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SettingsStore {
public:
    enum class ValueType { Int, Float, String };

    // One stored key as `prefs list` shows it; only the field of `type` is meaningful.
    struct Entry {
        std::string key;
        ValueType type;
        int intValue;
        float floatValue;
        std::string stringValue;
    };

    static constexpr double kDefaultAutosaveDelay = 2.0;  // seconds

private:
    struct Value {
        ValueType type = ValueType::Int;
        int intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
        bool dirty = false;  // mirrors membership in dirtyKeys_, so a hot set skips the lookup

        // Switching type clears the other fields so that `entries()` shows nothing stale.
        void retype(ValueType to) {
            if (type == to) return;
            type = to;
            intValue = 0;
            floatValue = 0.0f;
            stringValue.clear();
        }
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

    struct DbClose {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalize {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

    enum class OpenResult { Ok, Unreadable, Failed };

    std::filesystem::path path_;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
    KeySet dirtyKeys_;
    KeySet deletedKeys_;
    bool wipePending_ = false;
    bool openedFresh_ = false;
    bool readOnly_ = false;
    bool saveFailing_ = false;
    bool unsavedLogged_ = false;  // "not saved" of a store that cannot write is said once a run
    std::string problem_;
    double autosaveDelay_ = kDefaultAutosaveDelay;
    std::optional<double> dirtySince_;  // frame time at which Tick first saw unsaved changes

    // Declared before the statements so that they are finalized first.
    std::unique_ptr<sqlite3, DbClose> db_;
    Statement begin_, commit_, rollback_, upsert_, erase_, wipe_;

public:
    // Opens or creates the store, creating missing parent folders.
    explicit SettingsStore(std::filesystem::path file);
    // Saves what is dirty.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A read with another type than the stored one answers the default.
    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    // A write with another type replaces the value and its type.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);  // tools only; the game never deletes
    void deleteAll();                      // `prefs reset`

    // Writes the dirty keys and deletions in one transaction. On failure logs an error, keeps them
    // dirty and returns false.
    bool save();
    // Called every frame with real time; saves once something has been dirty for the autosave delay.
    void Tick(double nowSeconds);
    void setAutosaveDelay(double seconds);
    bool dirty() const { return !dirtyKeys_.empty() || !deletedKeys_.empty() || wipePending_; }

    std::vector<Entry> entries() const;  // sorted by key
    const std::filesystem::path& path() const { return path_; }
    // True when the file did not exist (or held no store yet) or was moved aside.
    bool openedFresh() const { return openedFresh_; }
    // Whether saves can reach the file. A store that cannot write (a read-only data folder or
    // file, a disk too full to open it) still reads what was saved, so the player keeps their
    // progress for the run; `problem()` says why nothing will be saved.
    bool writable() const { return db_ && !readOnly_; }
    bool opened() const { return db_ != nullptr; }  // false: nothing could be read, defaults only
    const std::string& problem() const { return problem_; }
    // True while the last save failed (a full disk); the next successful save clears it.
    bool saveFailing() const { return saveFailing_; }

private:
    OpenResult open(std::string& reason, bool& created, bool readOnly, bool immutable = false);
    OpenResult openReadOnly(std::string& reason);
    void closeDb();
    bool moveAside(const std::string& reason);
    Value& insert(std::string_view key);
    void markDirty(std::string_view key, Value& value);
    bool writeDirty(std::string& error);
};

}  // namespace eng
