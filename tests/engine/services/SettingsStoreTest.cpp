#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using ValueType = SettingsStore::ValueType;

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "data" / "settings.db";
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void WriteFile(const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Runs SQL on the file with a connection of its own, as a foreign program would.
    static void RawExec(const fs::path& p, const std::string& sql) {
        fs::create_directories(p.parent_path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Files moved aside next to the store (without their -wal/-shm companions).
    std::set<fs::path> MovedAside() const {
        static const std::regex kName(R"(settings\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
        std::set<fs::path> found;
        for (const auto& e : fs::directory_iterator(file_.parent_path()))
            if (std::regex_match(e.path().filename().string(), kName)) found.insert(e.path());
        return found;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(SettingsStoreTest, FreshStoreAnswersDefaultsAndIsFreshOnlyOnce) {
    {
        LogCapture log;
        SettingsStore store(file_);  // the parent folder does not exist yet
        EXPECT_TRUE(store.openedFresh());
        EXPECT_TRUE(fs::exists(file_));
        EXPECT_EQ(store.path(), file_);
        EXPECT_EQ(store.getInt("Coins", 250), 250);
        EXPECT_EQ(store.getFloat("Volume", 0.8f), 0.8f);
        EXPECT_EQ(store.getString("Name", "Driver"), "Driver");
        EXPECT_EQ(store.getInt("Coins"), 0);
        EXPECT_FALSE(store.hasKey("Coins"));
        EXPECT_TRUE(store.entries().empty());
        EXPECT_FALSE(store.dirty());
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    }
    EXPECT_FALSE(SettingsStore(file_).openedFresh());

    // An empty file (a crash the moment it was created) holds no store yet: fresh, and kept in place.
    WriteFile(dir_ / "empty" / "settings.db", "");
    SettingsStore empty(dir_ / "empty" / "settings.db");
    EXPECT_TRUE(empty.openedFresh());
    empty.setInt("Coins", 1);
    EXPECT_TRUE(empty.save());
}

TEST_F(SettingsStoreTest, ValuesRoundTripAcrossReopen) {
    struct Case {
        std::string key;
        ValueType type;
        int i;
        float f;
        std::string s;
    };
    const std::vector<Case> cases = {
        {"Coins", ValueType::Int, 250, 0.0f, ""},
        {"coins", ValueType::Int, -1, 0.0f, ""},  // keys are case-sensitive
        {"IntMin", ValueType::Int, INT_MIN, 0.0f, ""},
        {"IntMax", ValueType::Int, INT_MAX, 0.0f, ""},
        {"Volume", ValueType::Float, 0, 0.8f, ""},
        {"NegZero", ValueType::Float, 0, -0.0f, ""},
        {"Tiny", ValueType::Float, 0, std::numeric_limits<float>::denorm_min(), ""},
        {"Inf", ValueType::Float, 0, -std::numeric_limits<float>::infinity(), ""},
        {"NaN", ValueType::Float, 0, std::numeric_limits<float>::quiet_NaN(), ""},
        {"Name", ValueType::String, 0, 0.0f, "Grüße 🚚"},
        {"Empty", ValueType::String, 0, 0.0f, ""},
        {"", ValueType::String, 0, 0.0f, "empty key"},
        {"Nul", ValueType::String, 0, 0.0f, std::string("a\0b", 3)},
        {"Long", ValueType::String, 0, 0.0f, std::string(200000, 'x')},
        // Keys and values that would break a query built by splicing text.
        {"x'); DROP TABLE settings; --", ValueType::String, 0, 0.0f, "'; DELETE FROM settings; --\"?1"},
        {"it's", ValueType::Int, 7, 0.0f, ""},
    };
    {
        SettingsStore store(file_);
        for (const Case& c : cases) {
            switch (c.type) {
                case ValueType::Int:
                    store.setInt(c.key, c.i);
                    break;
                case ValueType::Float:
                    store.setFloat(c.key, c.f);
                    break;
                case ValueType::String:
                    store.setString(c.key, c.s);
                    break;
            }
        }
        EXPECT_TRUE(store.dirty());
        ASSERT_TRUE(store.save());
        EXPECT_FALSE(store.dirty());
    }
    LogCapture log;
    SettingsStore store(file_);
    EXPECT_FALSE(store.openedFresh());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(store.entries().size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE("key '" + c.key + "'");
        ASSERT_TRUE(store.hasKey(c.key));
        switch (c.type) {
            case ValueType::Int:
                EXPECT_EQ(store.getInt(c.key, 12345), c.i);
                break;
            // Bit for bit: -0 must not come back as 0, nor NaN as the default.
            case ValueType::Float:
                EXPECT_EQ(std::bit_cast<std::uint32_t>(store.getFloat(c.key, 1.0f)),
                          std::bit_cast<std::uint32_t>(c.f));
                break;
            case ValueType::String:
                EXPECT_EQ(store.getString(c.key, "default"), c.s);
                break;
        }
    }
}

// A file edited by another tool can hold any SQLite value in a row: each reads as a value of the
// row's type, a number past its type's range as the nearest one (never an undefined cast).
TEST_F(SettingsStoreTest, ForeignValuesReadWithinTheirRowsType) {
    RawExec(file_,
            "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
            "INSERT INTO settings VALUES ('HugeFloat', 'float', 1e300), ('TinyFloat', 'float', -1e300),"
            "('HugeInt', 'int', 1e30), ('LowInt', 'int', -4294967297), ('TextFloat', 'float', 'abc'),"
            "('BlobString', 'string', x'414243')");
    SettingsStore store(file_);
    const struct {
        const char* key;
        float value;
    } floats[] = {{"HugeFloat", FLT_MAX}, {"TinyFloat", -FLT_MAX}, {"TextFloat", 0.0f}};
    for (const auto& f : floats) EXPECT_EQ(store.getFloat(f.key, 7), f.value) << f.key;
    EXPECT_EQ(store.getInt("HugeInt", 7), INT_MAX);
    EXPECT_EQ(store.getInt("LowInt", 7), INT_MIN);
    EXPECT_EQ(store.getString("BlobString"), "ABC");
}

TEST_F(SettingsStoreTest, ReadOfOtherTypeGivesDefaultAndWriteReplacesType) {
    {
        SettingsStore store(file_);
        store.setInt("Level", 5);
        EXPECT_EQ(store.getFloat("Level", 1.5f), 1.5f);
        EXPECT_EQ(store.getString("Level", "none"), "none");
        store.setString("Level", "five");
        EXPECT_EQ(store.getInt("Level", -1), -1);
        EXPECT_EQ(store.getString("Level"), "five");
    }  // the destructor saves
    SettingsStore store(file_);
    EXPECT_EQ(store.getString("Level"), "five");
    EXPECT_EQ(store.getInt("Level", -1), -1);
    store.setFloat("Level", 2.5f);
    const auto list = store.entries();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].type, ValueType::Float);
    EXPECT_EQ(list[0].floatValue, 2.5f);
    EXPECT_EQ(list[0].stringValue, "");  // nothing stale left from the old type
}

TEST_F(SettingsStoreTest, EntriesAreSortedByKeyWithTheirValues) {
    SettingsStore store(file_);
    store.setInt("b", 2);
    store.setString("B", "upper");
    store.setFloat("a2", 0.5f);
    store.setInt("a", 1);
    const auto list = store.entries();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].key, "B");
    EXPECT_EQ(list[0].stringValue, "upper");
    EXPECT_EQ(list[1].key, "a");
    EXPECT_EQ(list[1].intValue, 1);
    EXPECT_EQ(list[2].key, "a2");
    EXPECT_EQ(list[2].floatValue, 0.5f);
    EXPECT_EQ(list[3].key, "b");
}

// Two store objects on one file: each writes only what it changed, so neither undoes the other, and
// what one holds unsaved is not on disk (as after a crash).
TEST_F(SettingsStoreTest, SaveWritesOnlyDirtyKeys) {
    {
        SettingsStore seed(file_);
        seed.setInt("x", 1);
        seed.setInt("y", 1);
    }
    SettingsStore a(file_);
    SettingsStore b(file_);
    a.setInt("x", 5);
    ASSERT_TRUE(a.save());
    a.setInt("x", 5);  // the same value again is no change
    EXPECT_FALSE(a.dirty());

    b.setInt("y", 7);
    ASSERT_TRUE(b.save());
    b.setInt("unsaved", 3);

    SettingsStore reader(file_);
    EXPECT_EQ(reader.getInt("x"), 5);
    EXPECT_EQ(reader.getInt("y"), 7);
    EXPECT_FALSE(reader.hasKey("unsaved"));
}

TEST_F(SettingsStoreTest, DeletionsArePersisted) {
    {
        SettingsStore store(file_);
        store.setInt("a", 1);
        store.setInt("b", 2);
        store.setInt("c", 3);
        store.setInt("d", 4);
        ASSERT_TRUE(store.save());
        store.deleteKey("b");
        store.deleteKey("c");
        store.setString("c", "back");  // written again before the save: the delete is moot
        store.deleteKey("never-there");
        EXPECT_FALSE(store.hasKey("b"));
        ASSERT_TRUE(store.save());
    }
    {
        SettingsStore store(file_);
        EXPECT_FALSE(store.hasKey("b"));
        EXPECT_EQ(store.getString("c"), "back");
        EXPECT_EQ(store.getInt("d"), 4);

        store.deleteAll();
        EXPECT_TRUE(store.entries().empty());
        EXPECT_TRUE(store.dirty());
        store.setInt("fresh", 9);
        store.deleteKey("fresh");
        store.setInt("kept", 1);
    }  // the destructor saves the wipe
    SettingsStore store(file_);
    const auto list = store.entries();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].key, "kept");
}

TEST_F(SettingsStoreTest, TickSavesOnceDirtyForTheDelayAndNotBefore) {
    for (double delay : {SettingsStore::kDefaultAutosaveDelay, 0.5, 0.0}) {
        SCOPED_TRACE("delay " + std::to_string(delay));
        fs::remove_all(file_.parent_path());
        SettingsStore store(file_);
        if (delay != SettingsStore::kDefaultAutosaveDelay) store.setAutosaveDelay(delay);

        store.Tick(100.0);
        store.setInt("Coins", 250);
        store.Tick(100.0);  // the first frame that sees the change
        if (delay > 0) {
            store.Tick(100.0 + delay - 0.01);
            EXPECT_TRUE(store.dirty());
            EXPECT_FALSE(SettingsStore(file_).hasKey("Coins"));
        }
        store.Tick(100.0 + delay);
        EXPECT_FALSE(store.dirty());
        EXPECT_EQ(SettingsStore(file_).getInt("Coins"), 250);

        // A later change starts its own wait.
        store.Tick(200.0);
        store.setInt("Coins", 300);
        store.Tick(200.0);
        if (delay > 0) {
            store.Tick(200.0 + delay / 2);
            EXPECT_EQ(SettingsStore(file_).getInt("Coins"), 250);
        }
        store.Tick(200.0 + delay);
        EXPECT_EQ(SettingsStore(file_).getInt("Coins"), 300);
    }
}

TEST_F(SettingsStoreTest, FailedSaveLogsAndKeepsKeysDirty) {
    SettingsStore store(file_);
    store.setInt("Coins", 250);

    sqlite3* locker = nullptr;  // another program holding the write lock
    ASSERT_EQ(sqlite3_open(file_.c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        EXPECT_FALSE(store.save());
        EXPECT_TRUE(log.Contains("could not save " + file_.string(), LogLevel::Error));
        EXPECT_TRUE(store.dirty());

        // Autosave retries only after another full delay, not every frame.
        store.Tick(10.0);
        store.Tick(12.0);
        store.Tick(12.5);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
    }
    ASSERT_EQ(sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(locker);

    store.Tick(14.0);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(SettingsStore(file_).getInt("Coins"), 250);
}

// Runs `body` in a child process and returns its exit code: for what needs a machine of its own
// (another user, a file size limit). The child reports by exit code, 0 for all well.
int InChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// A read-only data folder and file (as another user when the tests run as root, who may write
// anywhere): the saved progress is read, the store says it cannot write, and saves fail quietly.
TEST_F(SettingsStoreTest, AStoreThatCannotWriteKeepsTheSavedProgressAndSaysWhy) {
    {
        SettingsStore store(file_);
        store.setInt("PlayerCoins", 4200);
        store.setString("SceneIndex", "gameplay");
        ASSERT_TRUE(store.save());
    }
    for (const fs::path& p : {dir_, file_.parent_path()}) ::chmod(p.c_str(), 0555);
    ::chmod(file_.c_str(), 0444);
    const int code = InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        LogCapture log;
        SettingsStore store(file_);
        if (store.getInt("PlayerCoins") != 4200 || store.getString("SceneIndex") != "gameplay") return 1;
        if (store.writable() || store.problem().find("cannot write " + file_.string()) != 0) return 2;
        if (store.openedFresh()) return 3;
        if (!log.Contains("nothing will be saved this run", LogLevel::Error)) return 4;
        store.setInt("PlayerCoins", 4300);
        if (store.save() || store.save()) return 5;
        if (log.Count("could not save") != 1) return 6;     // said once, not at every autosave
        if (store.getInt("PlayerCoins") != 4300) return 7;  // the run goes on with it in memory
        return 0;
    });
    for (const fs::path& p : {dir_, file_.parent_path()}) ::chmod(p.c_str(), 0755);
    ::chmod(file_.c_str(), 0644);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(SettingsStore(file_).getInt("PlayerCoins"), 4200) << "the file is as it was";
}

// A disk that fills up during play: the save fails and keeps its keys, what was saved before is
// intact, and the next save once there is room writes everything.
TEST_F(SettingsStoreTest, AFullDiskLosesNothingAndSavesAgainWhenThereIsRoom) {
    {
        SettingsStore store(file_);
        store.setInt("PlayerCoins", 250);
        ASSERT_TRUE(store.save());
    }
    const int code = InChild([&] {
        SettingsStore store(file_);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit full{64 * 1024, limit.rlim_max};
        if (setrlimit(RLIMIT_FSIZE, &full) != 0) return 10;
        LogCapture log;
        store.setInt("PlayerCoins", 500);
        store.setString("Big", std::string(1 << 20, 'x'));
        if (store.save()) return 1;
        if (!store.dirty() || !store.saveFailing()) return 2;
        if (!log.Contains("could not save", LogLevel::Error)) return 3;
        if (SettingsStore(file_).getInt("PlayerCoins") != 250) return 4;  // the last save stands
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 11;
        if (!store.save() || store.dirty() || store.saveFailing()) return 5;
        if (!log.Contains("saved " + file_.string() + " again")) return 6;
        return 0;
    });
    EXPECT_EQ(code, 0);
    SettingsStore after(file_);
    EXPECT_EQ(after.getInt("PlayerCoins"), 500);
    EXPECT_EQ(after.getString("Big").size(), std::size_t(1) << 20);
}

// Each case lands on the same path in turn, usually within one second, so the later moves must also
// keep clear of the earlier ones.
TEST_F(SettingsStoreTest, UnreadableFileIsMovedAsideAndStoreStartsFromDefaults) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
    };
    const Case cases[] = {
        {"garbage bytes with side files",
         [](const fs::path& f) {
             std::string junk;
             for (int i = 0; i < 200; ++i) junk += "not a settings file\n";
             WriteFile(f, junk);
             WriteFile(fs::path(f) += "-wal", "stale wal");
             WriteFile(fs::path(f) += "-shm", "stale shm");
         }},
        {"another program's database",
         [](const fs::path& f) { RawExec(f, "CREATE TABLE scores (id INTEGER, name TEXT)"); }},
        {"settings table of another layout",
         [](const fs::path& f) { RawExec(f, "CREATE TABLE settings (name TEXT, value)"); }},
        {"damaged pages",
         [](const fs::path& f) {
             {
                 SettingsStore store(f);
                 for (int i = 0; i < 400; ++i)
                     store.setString("key" + std::to_string(i), std::string(200, 'v'));
             }
             std::string bytes = ReadFile(f);
             ASSERT_GT(bytes.size(), 5u * 4096);
             for (std::size_t i = 2 * 4096; i < 4 * 4096; ++i) bytes[i] = char(i * 7);
             WriteFile(f, bytes);
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(file_) += suffix);
        c.make(file_);
        const std::string original = ReadFile(file_);
        const auto before = MovedAside();

        LogCapture log;
        std::set<fs::path> moved;
        {
            SettingsStore store(file_);
            EXPECT_TRUE(store.openedFresh());
            EXPECT_TRUE(store.entries().empty());
            store.setInt("Coins", 250);
        }
        for (const fs::path& p : MovedAside())
            if (!before.count(p)) moved.insert(p);
        ASSERT_EQ(moved.size(), 1u);
        const fs::path aside = *moved.begin();
        EXPECT_TRUE(ReadFile(aside) == original) << "the moved file was changed";
        EXPECT_TRUE(log.Contains(file_.string(), LogLevel::Error));
        EXPECT_TRUE(log.Contains(aside.string(), LogLevel::Error));
        if (std::string(c.name) == "garbage bytes with side files") {
            EXPECT_EQ(ReadFile(fs::path(aside) += "-wal"), "stale wal");
            EXPECT_TRUE(fs::exists(fs::path(aside) += "-shm"));  // SQLite itself resets its content
        }

        // The fresh store in its place works.
        SettingsStore reopened(file_);
        EXPECT_FALSE(reopened.openedFresh());
        EXPECT_EQ(reopened.getInt("Coins"), 250);
    }
    EXPECT_EQ(MovedAside().size(), std::size(cases));
}

// The writer the durability test kills, from the build (compile definition) or the environment.
std::string CrashChildPath() {
    if (const char* env = std::getenv("TOWLINE_CRASH_CHILD")) return env;
#ifdef TOWLINE_CRASH_CHILD
    return TOWLINE_CRASH_CHILD;
#else
    return {};
#endif
}

// As the child writes it for counter n.
std::string ChildText(int n) {
    return "run " + std::to_string(n) + " " + std::string(6000, char('a' + n % 26));
}

TEST_F(SettingsStoreTest, KilledWriterKeepsEveryPrintedSaveAndAnIntactFile) {
    const std::string child = CrashChildPath();
    ASSERT_FALSE(child.empty()) << "set TOWLINE_CRASH_CHILD to the settings_crash_child program";
    ASSERT_EQ(access(child.c_str(), X_OK), 0) << child;
    {
        SettingsStore seed(file_);
        seed.setInt("counter", 0);
    }

    std::mt19937 rng(7);
    int stored = 0;
    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        // Every fifth child dies early, around the time it opens the store; the others after a random
        // number of saves plus a random fraction of the next one.
        const bool early = round % 5 == 0;
        const int savesBeforeKill = early ? 0 : std::uniform_int_distribution<int>(1, 150)(rng);
        const int extraMicros = std::uniform_int_distribution<int>(0, early ? 5000 : 300)(rng);
        SCOPED_TRACE("round " + std::to_string(round) + ": kill after " + std::to_string(savesBeforeKill) +
                     " saves + " + std::to_string(extraMicros) + " us");

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl(child.c_str(), child.c_str(), file_.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        FILE* out = fdopen(fds[0], "r");
        ASSERT_NE(out, nullptr);

        int printed = stored;
        char line[32];
        for (int seen = 0; seen < savesBeforeKill && std::fgets(line, sizeof line, out); ++seen)
            printed = std::atoi(line);
        usleep(useconds_t(extraMicros));
        kill(pid, SIGKILL);
        // Whatever reached the pipe was printed before the kill.
        while (std::fgets(line, sizeof line, out)) printed = std::max(printed, std::atoi(line));
        std::fclose(out);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended on its own with status " << status;

        LogCapture log;
        SettingsStore store(file_);
        EXPECT_FALSE(store.openedFresh());
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
        const int counter = store.getInt("counter", -1);
        EXPECT_GE(counter, printed);
        EXPECT_LE(counter, printed + 1);  // one save may have committed before its number was printed
        // The companions went in the same transaction, so they always match the counter.
        if (counter > 0) {
            EXPECT_EQ(store.getFloat("counterHalf"), float(counter) * 0.5f);
            EXPECT_EQ(store.getString("counterText"), ChildText(counter));
        }
        if (HasFailure()) break;  // one broken round says it all
        stored = counter;
    }
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_GT(stored, kRounds);  // the children did get to write
}

}  // namespace
}  // namespace eng
