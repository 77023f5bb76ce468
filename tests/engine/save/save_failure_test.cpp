// The store where real machines break it: unsynced saves, locks, damaged and
// foreign files, read-only stores, a second running copy, odd folder names.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/save/SaveValue.h"
#include "tests/engine/save/CountingVfs.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

using namespace Engine;
namespace fs = std::filesystem;

namespace {


// Runs SQL on the file with a connection of its own.
void Sql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql;
    sqlite3_free(err);
    sqlite3_close(db);
}

int64_t SqlInt(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    int64_t v = -999;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

std::string SqlText(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    std::string v = "?";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

const char* kTable = "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";

// A store as this game wrote them before the stamp: the table, two values.
void MakeUnstampedStore(const std::string& file) {
    Sql(file, std::string(kTable) + "; INSERT INTO kv VALUES('a', 'int', '1'), ('b', 'text', '\"x\"');");
}

std::vector<fs::path> MovedAsideFiles(const TempDir& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir.path)) {
        std::string n = e.path().filename().string();
        bool companion = n.ends_with("-wal") || n.ends_with("-shm") || n.ends_with("-journal");
        if (n.find(".unreadable-") != std::string::npos && !companion) out.push_back(e.path());
    }
    return out;
}

constexpr int kCannotDropRights = 77;

// Runs `body` in a child process without the rights of the superuser (so
// that file permissions hold) and returns what it printed; "skip" when the
// rights cannot be dropped here.
std::string AsPlainUser(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(kCannotDropRights);
        std::string out = body();
        if (write(fds[1], out.data(), out.size()) < 0) _exit(3);
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropRights) return "skip";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed: " << status;
    return out;
}

} // namespace

// A save is acknowledged only after it reached the disk. A killed process
// leaves the page cache behind, so only counting the syncs tells.
TEST(SaveStoreDurability, EveryAcknowledgedSaveWasSynced) {
    TempDir dir;
    std::string file = dir.File("save.db");
    CountingVfs vfs;
    {
        // The counter tells a synced commit from one that is not.
        Sql(dir.File("probe.db"), "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; CREATE TABLE t(x)");
        int before = vfs.Syncs();
        Sql(dir.File("probe.db"), "PRAGMA synchronous=OFF; INSERT INTO t VALUES(1)");
        ASSERT_EQ(vfs.Syncs(), before);
    }
    SaveStore s(file);
    ASSERT_TRUE(s.Persistent());
    for (int i = 0; i < 5; ++i) {
        int before = vfs.Syncs();
        ASSERT_TRUE(s.Put("k" + std::to_string(i), "int", std::to_string(i)));
        EXPECT_GT(vfs.Syncs(), before) << "Put " << i;
        before = vfs.Syncs();
        ASSERT_TRUE(UpdateValue<std::vector<int>>(s, "list", {}, [&](std::vector<int>& v) { v.push_back(i); }));
        EXPECT_GT(vfs.Syncs(), before) << "Update " << i;
    }
}

// Another program holding the file locked: nothing is moved aside, nothing
// is written, and a key that could not be read is not overwritten later. A
// reader that stays throughout the open keeps the store in the rollback
// journal, where a writer's lock blocks reads.
TEST(SaveStoreFile, LockedStoreIsNeverMovedAsideAndStaysByteIdentical) {
    TempDir dir;
    std::string file = dir.File("save.db");
    MakeUnstampedStore(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM kv", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    SaveStore early(file);
    EXPECT_TRUE(early.Persistent());
    EXPECT_EQ(log.Count(LogLevel::Warning, "rollback journal"), 1);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::string before = ReadAll(file);

    log.Clear();
    EXPECT_EQ(early.Find("a"), SaveStore::Lookup::Failed);
    EXPECT_FALSE(early.Put("a", "int", "0")) << "the unread key is kept";
    EXPECT_EQ(log.Count(LogLevel::Error, "\"a\""), 2);
    // The rest of a load does not wait a timeout per key (each would be 2 s).
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(early.Get("key" + std::to_string(i)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));

    log.Clear();
    SaveStore late(file);
    EXPECT_TRUE(late.MovedAside().empty());
    EXPECT_FALSE(late.Persistent());
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("locked")) << log.Lines()[0].text;

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_TRUE(MovedAsideFiles(dir).empty());
    EXPECT_EQ(early.Get("a")->json, "1");
    EXPECT_TRUE(early.Put("a", "int", "8")) << "read again, the key may be saved";
    EXPECT_EQ(SqlText(file, "PRAGMA journal_mode"), "wal") << "the switch kept from happening at open is made now";
    EXPECT_EQ(SqlInt(file, "PRAGMA application_id"), SaveStore::kApplicationId);
}

// An integrity complaint with every row still readable: the file is kept
// aside and every row is carried into the fresh store; the line is one line.
TEST(SaveStoreFile, DamagedStoreKeepsEveryRowThatStillReads) {
    TempDir dir;
    std::string file = dir.File("save.db");
    MakeUnstampedStore(file);
    std::string bytes = ReadAll(file);
    bytes[36 + 3] = 7;  // the header's free-page count
    WriteAll(file, bytes);

    LogCapture log;
    SaveStore s(file);
    ASSERT_FALSE(s.MovedAside().empty());
    EXPECT_EQ(ReadAll(s.MovedAside()), bytes);
    EXPECT_EQ(s.CarriedOver(), 2);
    EXPECT_EQ(s.Get("a")->json, "1");
    EXPECT_EQ(s.Get("b")->json, "\"x\"");
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains("2 values"));
}

// Databases that are not ours are moved aside byte for byte; a store of
// ours from before the stamp is recognised by its table and stamped.
TEST(SaveStoreFile, ForeignDatabasesAreLeftByteForByteAndOurOwnIsStamped) {
    struct Case {
        const char* name;
        std::string sql;
    };
    std::vector<Case> foreign = {
        {"another program's tables", "CREATE TABLE people(name TEXT); INSERT INTO people VALUES('x')"},
        {"our table, another stamp", std::string(kTable) + "; PRAGMA application_id=1234"},
        {"a kv table of another shape", "CREATE TABLE kv(id INTEGER)"},
    };
    for (auto& c : foreign) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string file = dir.File("save.db");
        Sql(file, c.sql);
        std::string before = ReadAll(file);
        LogCapture log;
        SaveStore s(file);
        ASSERT_FALSE(s.MovedAside().empty());
        EXPECT_EQ(ReadAll(s.MovedAside()), before);
        EXPECT_EQ(s.CarriedOver(), 0);
        EXPECT_TRUE(s.Keys().empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(s.Put("k", "int", "1"));
        EXPECT_EQ(SqlInt(file, "PRAGMA application_id"), SaveStore::kApplicationId);
    }

    TempDir dir;
    std::string file = dir.File("save.db");
    MakeUnstampedStore(file);
    LogCapture log;
    {
        SaveStore s(file);
        EXPECT_TRUE(s.MovedAside().empty());
        EXPECT_EQ(s.Get("a")->json, "1");
        EXPECT_EQ(s.Keys().size(), 2u);
    }
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(SqlInt(file, "PRAGMA application_id"), SaveStore::kApplicationId);
    EXPECT_EQ(SqlInt(file, "PRAGMA user_version"), SaveStore::kFormatVersion);
}

// Readable stores that cannot take a save: the values load, one line says
// that saving is off and why, every save says false, and the file is as it was.
TEST(SaveStoreFile, StoresThatCannotBeWrittenLoadAndSaySavingIsOff) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> make;
    };
    std::vector<Case> cases = {
        {"read-only file", [](const TempDir& d) {
             { SaveStore s(d.File("save.db")); s.Put("a", "int", "1"); }
             chmod(d.File("save.db").c_str(), 0444);
             chmod(d.path.c_str(), 0777);
         }},
        {"folder that cannot be written, store in the log mode", [](const TempDir& d) {
             { SaveStore s(d.File("save.db")); s.Put("a", "int", "1"); }
             fs::remove(d.File("save.db.lock"));
             chmod(d.File("save.db").c_str(), 0644);
             chmod(d.path.c_str(), 0555);
         }},
        {"folder that cannot be written, store in the rollback journal", [](const TempDir& d) {
             MakeUnstampedStore(d.File("save.db"));
             chmod(d.File("save.db").c_str(), 0666);
             chmod(d.path.c_str(), 0555);
         }},
        {"table without its primary key", [](const TempDir& d) {
             Sql(d.File("save.db"), "CREATE TABLE kv(key TEXT, type TEXT, value TEXT); INSERT INTO kv VALUES('a', 'int', '1')");
             chmod(d.path.c_str(), 0777);
             chmod(d.File("save.db").c_str(), 0666);
         }},
        {"table with another NOT NULL column", [](const TempDir& d) {
             Sql(d.File("save.db"), "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT, value TEXT, extra TEXT NOT NULL); "
                                    "INSERT INTO kv VALUES('a', 'int', '1', 'e')");
             chmod(d.path.c_str(), 0777);
             chmod(d.File("save.db").c_str(), 0666);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        chmod(dir.path.c_str(), 0755);
        c.make(dir);
        std::string before = ReadAll(dir.File("save.db"));
        std::string report = AsPlainUser([&] {
            LogCapture log;
            SaveStore s(dir.File("save.db"));
            std::ostringstream o;
            auto a = s.Get("a");
            o << "value=" << (a ? a->json : "none") << " persistent=" << s.Persistent() << " moved=" << !s.MovedAside().empty()
              << " off=" << !s.SavingOff().empty() << " put=" << s.Put("b", "int", "2")
              << " update=" << UpdateValue<int>(s, "a", 0, [](int& v) { ++v; }).has_value()
              << " lines=" << log.Lines().size() << " said=" << log.Count(LogLevel::Error, "progress is kept but cannot be saved");
            return o.str();
        });
        chmod(dir.path.c_str(), 0755);
        if (report == "skip") GTEST_SKIP() << "cannot drop the superuser's rights here";
        EXPECT_EQ(report, "value=1 persistent=0 moved=0 off=1 put=0 update=0 lines=1 said=1");
        EXPECT_EQ(ReadAll(dir.File("save.db")), before);
        EXPECT_FALSE(fs::exists(dir.File("save.db-shm")) && fs::file_size(dir.File("save.db-shm")) < 32768)
            << "a failed open leaves no stub behind";
    }
}

// A full disk at start: the store opens for reading, and the stub of shared
// memory that the failed open made is removed.
TEST(SaveStoreFile, FullDiskAtStartOpensForReadingAndCleansUp) {
    TempDir dir;
    std::string file = dir.File("save.db");
    { SaveStore s(file); ASSERT_TRUE(s.Put("a", "int", "1")); }
    CountingVfs vfs;
    vfs.FailSharedMemory(true);
    LogCapture log;
    SaveStore s(file);
    ASSERT_TRUE(s.Get("a"));
    EXPECT_EQ(s.Get("a")->json, "1");
    EXPECT_FALSE(s.Persistent());
    EXPECT_TRUE(s.FromFile());
    EXPECT_EQ(log.Count(LogLevel::Error, "progress is kept but cannot be saved"), 1);
    EXPECT_FALSE(fs::exists(file + "-shm"));
    EXPECT_FALSE(s.Put("b", "int", "2"));
}

// Three copies of the game starting together on a file of random bytes:
// one moves it aside, and all three share the one fresh store.
TEST(SaveStoreFile, CopiesStartingTogetherOnADamagedFileShareOneFreshStore) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        TempDir dir;
        std::string file = dir.File("save.db");
        std::string garbage(8192, '\0');
        for (char& c : garbage) c = static_cast<char>(random());
        WriteAll(file, garbage);

        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> children;
        for (int copy = 0; copy < 3; ++copy) {
            pid_t child = fork();
            if (child == 0) {
                close(gate[1]);
                char c;
                if (read(gate[0], &c, 1) < 0) _exit(5);
                LogCapture log;  // quiet
                SaveStore s(file);
                bool ok = s.Persistent() && s.Put("copy" + std::to_string(copy), "int", "1");
                _exit(ok ? 0 : 1);
            }
            children.push_back(child);
        }
        close(gate[0]);
        close(gate[1]);  // all go
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        auto aside = MovedAsideFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0].string()), garbage);
        LogCapture log;
        SaveStore s(file);
        EXPECT_EQ(s.Keys(), (std::vector<std::string>{"copy0", "copy1", "copy2"}));
        EXPECT_EQ(log.Lines().size(), 0u);
    }
}

// Two stores on one file (two running copies) adding to one list keep both.
TEST(SaveStoreFile, TwoCopiesAddingToOneListKeepBoth) {
    TempDir dir;
    SaveStore a(dir.File("save.db"));
    SaveStore b(dir.File("save.db"));
    auto add = [](int v) { return [v](std::vector<int>& l) { l.push_back(v); }; };
    EXPECT_EQ(UpdateValue<std::vector<int>>(a, "maps", {0}, add(1)), (std::vector<int>{0, 1}));
    EXPECT_EQ(UpdateValue<std::vector<int>>(b, "maps", {0}, add(2)), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(LoadValue<std::vector<int>>(a, "maps"), (std::vector<int>{0, 1, 2}));
}

// A relative folder that looks like a URI is the folder of that name.
TEST(SaveStoreFile, RelativeFolderThatLooksLikeAUriIsThatFolder) {
    TempDir dir;
    fs::path cwd = fs::current_path();
    fs::current_path(dir.path);
    {
        Runtime runtime;
        SaveStore::SetFolder("file:prof");
        EXPECT_EQ(SaveStore::Folder(), dir.File("file:prof"));
        EXPECT_TRUE(SaveStore::Current().Persistent());
        EXPECT_TRUE(SaveStore::Current().Put("k", "int", "1"));
        SaveStore::SetFolder("");
    }
    fs::current_path(cwd);
    EXPECT_TRUE(fs::exists(dir.File("file:prof/save.db")));
    EXPECT_FALSE(fs::exists(dir.File("prof")));
}
