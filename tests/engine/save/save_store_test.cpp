// The store file: reopening, bad files, durability under a killed writer, where it lives.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/save/SaveStore.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

using namespace Engine;
namespace fs = std::filesystem;

namespace {


// Exercises SaveStore on real files in a temporary folder: reopening, replacing bad files, falling
// back to memory, surviving a killed writer and choosing the default folder. The tests prepare a
// path or the environment, open a store, then check its answers, the captured log lines or the
// files left behind. Where durability matters, the first store is closed, or its process killed,
// before another opens the same path, so that the answers come from disk. The helper lists files
// with .unreadable- in their name, leaving out SQLite's -wal, -shm and -journal companions so that
// one set-aside store counts once.
std::vector<fs::path> MovedAsideFiles(const TempDir& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir.path))
    {
        std::string n = e.path().filename().string();
        bool companion = n.ends_with("-wal") || n.ends_with("-shm") || n.ends_with("-journal");
        if (n.find(".unreadable-") != std::string::npos && !companion) out.push_back(e.path());
    }
    return out;
}

} // namespace

TEST(SaveStoreFile, ReopenedStoreHasEveryKeyAndOverwriteReplaces) {
    TempDir dir;
    {
        SaveStore s(dir.File("save.db"));
        EXPECT_TRUE(s.Persistent());
        EXPECT_TRUE(s.Put("a", "int", "1"));
        EXPECT_TRUE(s.Put("b", "text", "\"x\""));
        EXPECT_TRUE(s.Put("a", "int", "2"));
        EXPECT_TRUE(s.DeleteKey("b"));
        // The second delete finds nothing to remove, so the result says whether a key was there
        // and not merely that the call ran.
        EXPECT_FALSE(s.DeleteKey("b"));
    }
    SaveStore s(dir.File("save.db"));
    EXPECT_EQ(s.Keys(), std::vector<std::string>{"a"});
    ASSERT_TRUE(s.Get("a"));
    EXPECT_EQ(s.Get("a")->json, "2");
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_FALSE(s.Get("b"));
}

TEST(SaveStoreFile, KeysAreDataNeverSql) {
    TempDir dir;
    SaveStore s(dir.File("save.db"));
    // The quote would end a string literal if the key were pasted into a statement, and the rest
    // would drop the table. The later checks need the table intact and the key whole, not cut to k
    // at the quote.
    const std::string evil = "k'); DROP TABLE kv; --";
    ASSERT_TRUE(s.Put(evil, "text", "\"v\""));
    ASSERT_TRUE(s.Put("plain", "int", "1"));
    EXPECT_TRUE(s.HasKey(evil));
    EXPECT_FALSE(s.HasKey("k"));
    EXPECT_EQ(s.Keys().size(), 2u);
}

// Anything at the store's path that is not a store is kept aside, byte for
// byte, and the game starts on a fresh store.
TEST(SaveStoreFile, UnreadableFilesAreMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        // Builds the file at the given path before the store under test opens it.
        std::function<void(const std::string&)> make;
    };
    std::vector<Case> cases = {
        {"garbage", [](const std::string& f) { WriteAll(f, std::string(4096, '\x5a') + "not a database"); }},
        {"short garbage", [](const std::string& f) { WriteAll(f, "hello"); }},
        {"damaged header", [](const std::string& f) {
             { SaveStore s(f); s.Put("k", "int", "1"); }
             // The store above closes at its brace, so these bytes are the finished file. Any
             // write-ahead log is removed next, so that SQLite cannot take undamaged pages from
             // it.
             std::string bytes = ReadAll(f);
             fs::remove(f + "-wal");
             // The first 16 bytes, SQLite's format marker, stay intact while the rest of the
             // 100-byte header is overwritten. The file still looks like a database at first
             // sight, which the garbage cases do not.
             for (size_t i = 16; i < 100 && i < bytes.size(); ++i) bytes[i] = '\xff';
             WriteAll(f, bytes);
         }},
        {"someone else's table", [](const std::string& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             // This is a valid database with a kv table of other columns, so the store has to
             // notice the table's shape; a check of the file format would pass.
             sqlite3_exec(db, "CREATE TABLE kv(id INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string file = dir.File("save.db");
        c.make(file);
        // Read before the store opens the path, as the file there is replaced by a fresh store
        // afterwards.
        std::string before = ReadAll(file);

        LogCapture log;
        {
            SaveStore s(file);
            EXPECT_TRUE(s.Persistent());
            ASSERT_FALSE(s.MovedAside().empty());
            EXPECT_EQ(ReadAll(s.MovedAside()), before) << "the unreadable file is kept unchanged";
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains(s.MovedAside()));
            EXPECT_TRUE(s.Keys().empty());
            EXPECT_TRUE(s.Put("fresh", "bool", "true"));
        }
        // Dropping the first open's error lets the count below cover the second open alone, which
        // must accept the fresh store silently and set nothing more aside.
        log.Clear();
        SaveStore again(file);
        EXPECT_TRUE(again.MovedAside().empty());
        EXPECT_TRUE(again.HasKey("fresh"));
        EXPECT_EQ(log.Lines().size(), 0u);
        EXPECT_EQ(MovedAsideFiles(dir).size(), 1u);
    }
}

TEST(SaveStoreFile, EmptyFileIsAnEmptyStoreNotAFault) {
    TempDir dir;
    // SQLite takes a file of zero bytes as a new, empty database, so nothing has to be moved
    // aside.
    WriteAll(dir.File("save.db"), "");
    LogCapture log;
    SaveStore s(dir.File("save.db"));
    EXPECT_TRUE(s.MovedAside().empty());
    EXPECT_TRUE(s.Put("k", "int", "1"));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(SaveStoreFile, FolderThatCannotExistGivesAStoreInMemoryAndOneLogLine) {
    TempDir dir;
    WriteAll(dir.File("blocker"), "a file where the folder should be");
    LogCapture log;
    // The parent of save.db is a regular file, so the folder cannot be created whatever rights the
    // test runs with.
    SaveStore s(dir.File("blocker") + "/save.db");
    EXPECT_FALSE(s.Persistent());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(s.Put("k", "int", "1"));
    EXPECT_TRUE(s.HasKey("k"));
    EXPECT_EQ(ReadAll(dir.File("blocker")), "a file where the folder should be");
}

// A writer killed in the middle of a burst of saves: every save it had
// acknowledged is readable afterwards, and the file opens cleanly.
TEST(SaveStoreFile, KilledWriterLosesNoAcknowledgedSave) {
    TempDir dir;
    std::string file = dir.File("save.db");
    { SaveStore s(file); s.Put("before", "text", "\"kept\""); }

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        SaveStore s(file);
        // The loop has no end of its own: the child leaves by the signal or by _exit, which runs
        // no destructors or exit handlers on its copies of the test's objects.
        for (int i = 0;; ++i) {
            std::string v = std::to_string(i);
            // Exit code 3 stands for a refused save and 4 for a failed pipe write; the assertion
            // after waitpid prints the code. The number goes into the pipe after both saves
            // returned true, which makes it the acknowledgement.
            if (!s.Put("k" + std::to_string(i % 50), "int", v)) _exit(3);
            if (!s.Put("last", "int", v)) _exit(3);
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
    }
    // With the parent's write end open, the draining read after the kill would wait forever
    // instead of seeing end of file.
    close(fds[1]);
    // Waiting for number 120 means 121 rounds, so each of the 50 keys has been written at least
    // twice.
    int acked = -1, n;
    while (acked < 120 && read(fds[0], &n, sizeof n) == sizeof n) acked = n;
    // SIGKILL cannot be caught, so the child gets no chance to close its store.
    kill(child, SIGKILL);
    while (read(fds[0], &n, sizeof n) == sizeof n) acked = n;  // acks already in the pipe
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with " << WEXITSTATUS(status);
    ASSERT_GE(acked, 120);

    LogCapture log;
    SaveStore s(file);
    EXPECT_TRUE(s.MovedAside().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    ASSERT_TRUE(s.Get("before"));
    EXPECT_EQ(s.Get("before")->json, "\"kept\"");
    // Saves after the last acknowledged one may or may not have landed.
    ASSERT_TRUE(s.Get("last"));
    int last = std::stoi(s.Get("last")->json);
    EXPECT_GE(last, acked);
    // The child may have saved one more round and died before reporting it, but it cannot begin
    // the round after that without reporting.
    EXPECT_LE(last, acked + 1);
    for (int k = 0; k < 50; ++k) {
        // The newest acknowledged round that wrote key k, that is the largest number up to acked
        // with remainder k. With acked 120, k 20 gives 120 and k 30 gives 120 - 40 = 80.
        int newestAcked = acked - ((acked - k) % 50 + 50) % 50;
        auto v = s.Get("k" + std::to_string(k));
        ASSERT_TRUE(v) << k;
        EXPECT_GE(std::stoi(v->json), newestAcked) << "k" << k;
    }
}

TEST(SaveStoreFile, FolderFollowsSaveDirThenXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because a later setenv or unsetenv may invalidate the pointers from getenv.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(SaveStore::DefaultFolder(), "/data/xdg/voxelwreck");
    // A relative XDG_DATA_HOME is passed over, just as if it were unset.
    setenv("XDG_DATA_HOME", "relative/xdg", 1);
    EXPECT_EQ(SaveStore::DefaultFolder(), "/home/player/.local/share/voxelwreck");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SaveStore::DefaultFolder(), "/home/player/.local/share/voxelwreck");

    // No else is needed: the variable was unset above, which is already right if it was absent at
    // the start.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");

    TempDir dir;
    Runtime runtime;
    SaveStore::SetFolder(dir.File("profile"));
    EXPECT_EQ(SaveStore::Folder(), dir.File("profile"));
    ASSERT_TRUE(SaveStore::Current().Put("k", "int", "1"));
    EXPECT_EQ(SaveStore::Current().File(), dir.File("profile") + "/save.db");
    EXPECT_TRUE(fs::exists(dir.File("profile") + "/save.db"));
}
