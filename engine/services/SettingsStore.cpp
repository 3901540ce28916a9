#include "engine/services/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {

namespace {

// A save normally owns the file alone; this only rides out a sqlite3 shell reading it meanwhile.
constexpr int kBusyTimeoutMs = 250;

// The type column holds words rather than numbers so that the file reads well in the sqlite3 shell.
constexpr const char* kCreateTable =
    "CREATE TABLE settings ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')), "
    "value) WITHOUT ROWID";

// Side files that belong to the database and must travel with it when it is moved aside.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

using ValueType = SettingsStore::ValueType;

const char* TypeName(ValueType type) {
    switch (type) {
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::String:
            return "string";
    }
    return "?";
}

std::optional<ValueType> ParseType(std::string_view name) {
    if (name == "int") return ValueType::Int;
    if (name == "float") return ValueType::Float;
    if (name == "string") return ValueType::String;
    return std::nullopt;
}

// Errors that say the bytes on disk are not a usable database; anything else (locks, permissions,
// a full disk) is about the machine, and the file itself stays where it is.
bool IsUnreadable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// We only ever store floats, but a file edited by another tool may hold any double: a finite one
// past a float's range reads as the largest float of its sign rather than as an undefined cast.
// The infinities we stored ourselves read back as themselves.
float StoredFloat(double d) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isinf(d))
        return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    if (d > kMax) return std::numeric_limits<float>::max();
    if (d < -kMax) return -std::numeric_limits<float>::max();
    return float(d);
}

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text) return {};
    return {text, std::size_t(sqlite3_column_bytes(stmt, column))};
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // Keys and values live in our containers for the whole statement, so no copy is needed.
    sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_STATIC);
}

// Steps a statement that returns no rows and makes it ready for the next use.
bool Run(sqlite3* db, sqlite3_stmt* stmt, std::string& error) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// "file:PATH?immutable=1", with the characters a URI path may not hold escaped.
std::string ImmutableUri(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

}  // namespace

void SettingsStore::DbClose::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SettingsStore::StmtFinalize::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

SettingsStore::SettingsStore(std::filesystem::path file) : path_(std::move(file)) {
    std::error_code ec;
    if (path_.has_parent_path()) {
        std::filesystem::create_directories(path_.parent_path(), ec);
        if (ec)
            Log::error("Settings: could not create folder " + path_.parent_path().string() + ": " +
                       ec.message());
    }
    const bool existed = std::filesystem::exists(path_, ec);

    std::string reason;
    bool created = false;
    OpenResult result = open(reason, created, false);
    bool movedAside = false;
    if (result == OpenResult::Unreadable) {
        closeDb();
        values_.clear();
        if (moveAside(reason)) {
            movedAside = true;
            result = open(reason, created, false);
        } else {
            result = OpenResult::Failed;
            reason = "the unreadable file could not be moved aside";
        }
    }
    if (result == OpenResult::Failed && !movedAside && std::filesystem::exists(path_, ec)) {
        // The machine will not let us write (a read-only folder or file, a full disk): the
        // player's progress is still there to read, and a new-player start would hide it.
        closeDb();
        values_.clear();
        const std::string whyNotWritable = reason;
        if (openReadOnly(reason) == OpenResult::Ok) {
            readOnly_ = true;
            problem_ = "cannot write " + path_.string() + " (" + whyNotWritable + ")";
            Log::error("Settings: " + problem_ +
                       "; the saved progress is read, but nothing will be saved this run");
            openedFresh_ = false;
            return;
        }
    }
    if (result != OpenResult::Ok) {
        closeDb();
        values_.clear();
        problem_ = "cannot open " + path_.string() + " (" + reason + ")";
        Log::error("Settings: could not open " + path_.string() + " (" + reason +
                   "); running on defaults, changes will not be saved");
    }
    openedFresh_ = !existed || movedAside || created;
}

SettingsStore::~SettingsStore() {
    if (dirty()) save();
}

SettingsStore::OpenResult SettingsStore::openReadOnly(std::string& reason) {
    bool created = false;
    OpenResult result = open(reason, created, true);
    if (result == OpenResult::Ok) return result;
    // A store in WAL mode needs its shared-memory file to be read, and a read-only folder may not
    // let SQLite make one: read the main file as it stands instead.
    closeDb();
    values_.clear();
    return open(reason, created, true, true);
}

SettingsStore::OpenResult SettingsStore::open(std::string& reason, bool& created, bool readOnly,
                                              bool immutable) {
    created = false;
    sqlite3* raw = nullptr;
    int rc = SQLITE_OK;
    if (immutable) {
        rc = sqlite3_open_v2(ImmutableUri(path_).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    } else {
        rc = sqlite3_open_v2(path_.c_str(), &raw,
                             readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    }
    db_.reset(raw);  // a failed open still hands out a handle that must be closed
    if (rc != SQLITE_OK) {
        reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return IsUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    }
    sqlite3* db = db_.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file has passed as ours, closing must not fold its WAL in and delete it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto prepare = [&](const char* sql, Statement& out) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        out.reset(stmt);
        return rc == SQLITE_OK;
    };
    auto failure = [&] {
        reason = sqlite3_errmsg(db);
        return IsUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    };

    // Nothing is written before the file has passed as ours, so a file moved aside keeps the bytes we
    // found. The check reads every page: garbage bytes and torn pages both show up here.
    Statement stmt;
    if (!prepare("PRAGMA integrity_check", stmt)) return failure();
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return failure();
    if (ColumnText(stmt.get(), 0) != "ok") {
        reason = "integrity check failed: " + std::string(ColumnText(stmt.get(), 0));
        return OpenResult::Unreadable;
    }
    stmt.reset();

    // Our table must have exactly our columns, with the key as its primary key.
    if (!prepare("PRAGMA table_info(settings)", stmt)) return failure();
    std::vector<std::string> columns;
    bool keyIsPrimary = false;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        columns.emplace_back(ColumnText(stmt.get(), 1));
        if (columns.back() == "key") keyIsPrimary = sqlite3_column_int(stmt.get(), 5) != 0;
    }
    if (rc != SQLITE_DONE) return failure();
    stmt.reset();
    bool needsTable = false;
    if (columns.empty() && readOnly) return OpenResult::Ok;  // nothing saved yet, and nothing can be
    if (columns.empty()) {
        if (!prepare("SELECT count(*) FROM sqlite_master", stmt)) return failure();
        rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_ROW) return failure();
        needsTable = sqlite3_column_int(stmt.get(), 0) == 0;
        stmt.reset();
        if (!needsTable) {
            reason = "it holds another database, without a settings table";
            return OpenResult::Unreadable;
        }
    } else if (columns != std::vector<std::string>{"key", "type", "value"} || !keyIsPrimary) {
        reason = "its settings table has an unexpected layout";
        return OpenResult::Unreadable;
    }

    auto readRows = [&]() -> bool {
        if (!prepare("SELECT key, type, value FROM settings", stmt)) return false;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = stmt.get();
            const std::string_view key = ColumnText(row, 0);
            const std::optional<ValueType> type = ParseType(ColumnText(row, 1));
            if (!type) {
                Log::warning("Settings: skipped key '" + std::string(key) + "' of unknown type '" +
                             std::string(ColumnText(row, 1)) + "'");
                continue;
            }
            Value value;
            value.type = *type;
            switch (*type) {
                case ValueType::Int:
                    value.intValue =
                        int(std::clamp<sqlite3_int64>(sqlite3_column_int64(row, 2), INT_MIN, INT_MAX));
                    break;
                case ValueType::Float:
                    // SQLite keeps a NaN as NULL; nothing else writes NULL here.
                    value.floatValue = sqlite3_column_type(row, 2) == SQLITE_NULL
                                           ? std::numeric_limits<float>::quiet_NaN()
                                           : StoredFloat(sqlite3_column_double(row, 2));
                    break;
                case ValueType::String:
                    value.stringValue = ColumnText(row, 2);
                    break;
            }
            values_.insert_or_assign(std::string(key), std::move(value));
        }
        if (rc != SQLITE_DONE) return false;
        stmt.reset();
        return true;
    };

    // WAL with synchronous NORMAL keeps every committed save through a killed process and never
    // tears the file. A store opened to read only leaves the file as it is.
    if (readOnly) return readRows() ? OpenResult::Ok : failure();
    if (!prepare("PRAGMA journal_mode=WAL", stmt)) return failure();
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return failure();
    if (ColumnText(stmt.get(), 0) != "wal")
        Log::warning("Settings: " + path_.string() + " is not in WAL mode (" +
                     std::string(ColumnText(stmt.get(), 0)) + ")");
    stmt.reset();
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failure();
    if (needsTable) {
        rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failure();
        created = true;
    }

    if (!readRows()) return failure();

    if (!prepare("BEGIN IMMEDIATE", begin_) || !prepare("COMMIT", commit_) ||
        !prepare("ROLLBACK", rollback_) ||
        !prepare("INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)", upsert_) ||
        !prepare("DELETE FROM settings WHERE key = ?1", erase_) || !prepare("DELETE FROM settings", wipe_))
        return failure();
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

void SettingsStore::closeDb() {
    for (Statement* stmt : {&begin_, &commit_, &rollback_, &upsert_, &erase_, &wipe_}) stmt->reset();
    db_.reset();
}

bool SettingsStore::moveAside(const std::string& reason) {
    // Two moves within a second must not overwrite the first one's file.
    const std::string base = ".corrupt-" + Timestamp();
    std::filesystem::path target = WithSuffix(path_, base);
    std::error_code ec;
    for (int n = 2;; ++n) {
        bool taken = std::filesystem::exists(target, ec);
        for (const char* side : kSideFiles)
            taken = taken || std::filesystem::exists(WithSuffix(target, side), ec);
        if (!taken) break;
        target = WithSuffix(path_, base + "-" + std::to_string(n));
    }

    const std::string what = "Settings file " + path_.string() + " could not be read (" + reason + ")";
    std::filesystem::rename(path_, target, ec);
    if (ec) {
        Log::error(what + " and could not be moved to " + target.string() + ": " + ec.message());
        return false;
    }
    // A stale WAL left next to a fresh file would be replayed into it, so a side file that cannot be
    // moved stops us from starting over at this path.
    for (const char* side : kSideFiles) {
        const std::filesystem::path from = WithSuffix(path_, side);
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, WithSuffix(target, side), ec);
        if (ec) {
            Log::error(what + "; moved it to " + target.string() + " but not its side file " + from.string() +
                       ": " + ec.message());
            return false;
        }
    }
    Log::error(what + "; moved it to " + target.string() + " and started from defaults");
    return true;
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->second.type == ValueType::Int ? it->second.intValue : defaultValue;
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->second.type == ValueType::Float ? it->second.floatValue : defaultValue;
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    return std::string(it != values_.end() && it->second.type == ValueType::String ? it->second.stringValue
                                                                                   : defaultValue);
}

bool SettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// Writing the value a key already holds leaves the store clean: the game sets some keys every frame.
void SettingsStore::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second.type == ValueType::Int && it->second.intValue == value) return;
    Value& v = it != values_.end() ? it->second : insert(key);
    v.retype(ValueType::Int);
    v.intValue = value;
    markDirty(key, v);
}

void SettingsStore::setFloat(std::string_view key, float value) {
    auto it = values_.find(key);
    // Compared bit for bit, so a NaN equals itself and -0 stays apart from 0.
    if (it != values_.end() && it->second.type == ValueType::Float &&
        std::bit_cast<std::uint32_t>(it->second.floatValue) == std::bit_cast<std::uint32_t>(value))
        return;
    Value& v = it != values_.end() ? it->second : insert(key);
    v.retype(ValueType::Float);
    v.floatValue = value;
    markDirty(key, v);
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second.type == ValueType::String && it->second.stringValue == value)
        return;
    Value& v = it != values_.end() ? it->second : insert(key);
    v.retype(ValueType::String);
    v.stringValue.assign(value);
    markDirty(key, v);
}

SettingsStore::Value& SettingsStore::insert(std::string_view key) {
    // A key written again after a delete is simply upserted; the pending delete is moot.
    if (const auto gone = deletedKeys_.find(key); gone != deletedKeys_.end()) deletedKeys_.erase(gone);
    return values_.emplace(std::string(key), Value{}).first->second;
}

void SettingsStore::markDirty(std::string_view key, Value& value) {
    if (value.dirty) return;
    value.dirty = true;
    dirtyKeys_.emplace(key);
}

void SettingsStore::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    if (it->second.dirty) dirtyKeys_.erase(dirtyKeys_.find(key));
    if (!wipePending_) deletedKeys_.emplace(key);
    values_.erase(it);
}

void SettingsStore::deleteAll() {
    values_.clear();
    dirtyKeys_.clear();
    deletedKeys_.clear();
    wipePending_ = true;
}

bool SettingsStore::save() {
    if (!dirty()) {
        dirtySince_.reset();
        return true;
    }
    if (!writable()) {
        // Said once: the player has been told at start, and a save comes every few seconds.
        if (!unsavedLogged_)
            Log::error("Settings: could not save " + path_.string() + ": " +
                       (problem_.empty() ? std::string("the file is not open") : problem_));
        unsavedLogged_ = true;
        return false;
    }
    std::string error;
    if (!writeDirty(error)) {
        if (!sqlite3_get_autocommit(db_.get())) {
            std::string ignored;
            Run(db_.get(), rollback_.get(), ignored);
        }
        // A full disk fails every save until space returns; what is dirty stays for the next try.
        Log::error("Settings: could not save " + path_.string() + ": " + error);
        saveFailing_ = true;
        return false;
    }
    if (saveFailing_) Log::info("Settings: saved " + path_.string() + " again");
    saveFailing_ = false;
    for (const std::string& key : dirtyKeys_) values_.find(key)->second.dirty = false;
    dirtyKeys_.clear();
    deletedKeys_.clear();
    wipePending_ = false;
    dirtySince_.reset();
    return true;
}

bool SettingsStore::writeDirty(std::string& error) {
    sqlite3* db = db_.get();
    if (!Run(db, begin_.get(), error)) return false;
    if (wipePending_ && !Run(db, wipe_.get(), error)) return false;
    for (const std::string& key : deletedKeys_) {
        BindText(erase_.get(), 1, key);
        if (!Run(db, erase_.get(), error)) return false;
    }
    sqlite3_stmt* upsert = upsert_.get();
    for (const std::string& key : dirtyKeys_) {
        const Value& v = values_.find(key)->second;
        BindText(upsert, 1, key);
        BindText(upsert, 2, TypeName(v.type));
        switch (v.type) {
            case ValueType::Int:
                sqlite3_bind_int(upsert, 3, v.intValue);
                break;
            case ValueType::Float:
                sqlite3_bind_double(upsert, 3, double(v.floatValue));
                break;
            case ValueType::String:
                BindText(upsert, 3, v.stringValue);
                break;
        }
        if (!Run(db, upsert, error)) return false;
    }
    return Run(db, commit_.get(), error);
}

void SettingsStore::Tick(double nowSeconds) {
    if (!dirty()) {
        dirtySince_.reset();
        return;
    }
    // The clock starts at the first frame that sees the change, so a save never comes early.
    if (!dirtySince_ || nowSeconds < *dirtySince_) dirtySince_ = nowSeconds;
    if (nowSeconds - *dirtySince_ < autosaveDelay_) return;
    // A failed save waits another full delay rather than retrying (and logging) every frame.
    if (!save()) dirtySince_ = nowSeconds;
}

void SettingsStore::setAutosaveDelay(double seconds) {
    autosaveDelay_ = std::max(0.0, seconds);
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    std::vector<Entry> result;
    result.reserve(values_.size());
    for (const auto& [key, v] : values_)
        result.push_back(Entry{key, v.type, v.intValue, v.floatValue, v.stringValue});
    std::sort(result.begin(), result.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return result;
}

}  // namespace eng
