// Fuzzes how the settings store decodes the rows it finds: a save file edited by hand or written
// by another tool can hold any type word and any SQLite value in any row. The input is cut into
// rows (key, type word, value of some SQLite type), written as a store file, and opened. Every
// row must read as a value of its type or be skipped, and the store must still save.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/services/SettingsStore.h"

namespace {

struct Reader {
    const std::uint8_t* p;
    std::size_t left;
    std::uint8_t Byte() {
        if (!left) return 0;
        --left;
        return *p++;
    }
    std::string Text(std::size_t most) {
        std::size_t n = std::min<std::size_t>(Byte() % (most + 1), left);
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        left -= n;
        return s;
    }
    std::uint64_t Word() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | Byte();
        return v;
    }
};

const char* const kTypes[] = {"int", "float", "string"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In memory where the machine has it: a save syncs to disk, and a disk makes this crawl.
    static const std::filesystem::path dir =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    const std::filesystem::path file = dir / ("towline_settings_fuzz_" + std::to_string(::getpid()) + ".db");
    for (const char* side : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + side);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
    // The store's own layout, but without the check on the type word that our file carries.
    sqlite3_exec(
        db, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
    Reader in{data, size};
    for (int rows = 0; in.left && rows < 64; ++rows) {
        const std::string key = in.Text(24);
        const std::uint8_t typeByte = in.Byte();
        const std::string type = typeByte < 240 ? kTypes[typeByte % 3] : in.Text(8);
        sqlite3_bind_text(insert, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, type.data(), int(type.size()), SQLITE_TRANSIENT);
        switch (in.Byte() % 5) {
            case 0:
                sqlite3_bind_int64(insert, 3, sqlite3_int64(in.Word()));
                break;
            case 1: {
                const std::uint64_t bits = in.Word();
                double d;
                std::memcpy(&d, &bits, sizeof d);
                sqlite3_bind_double(insert, 3, d);
                break;
            }
            case 2: {
                const std::string text = in.Text(32);
                sqlite3_bind_text(insert, 3, text.data(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            case 3: {
                const std::string blob = in.Text(32);
                sqlite3_bind_blob(insert, 3, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                sqlite3_bind_null(insert, 3);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);

    {
        eng::SettingsStore store(file);
        for (const auto& e : store.entries()) {
            if (e.type == eng::SettingsStore::ValueType::String) (void)store.getString(e.key);
            if (e.type == eng::SettingsStore::ValueType::Float) (void)store.getFloat(e.key);
        }
        store.setInt("fuzz:written", 7);
        if (!store.save()) std::abort();
    }
    {
        eng::SettingsStore again(file);
        if (again.getInt("fuzz:written") != 7) std::abort();
    }
    for (const char* side : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + side);
    return 0;
}
