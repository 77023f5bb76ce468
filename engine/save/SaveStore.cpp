#include "engine/save/SaveStore.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Engine {

namespace {

const char* kTag = "[SaveStore] ";

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        if (db) m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return m_stmt && m_rc == SQLITE_OK; }
    int PrepareCode() const { return m_rc; }
    void Bind(int index, const std::string& text) {
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    int Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE; }
    std::string Text(int column) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_ERROR;
};

bool Exec(sqlite3* db, const char* sql, int& rc) {
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

// Codes that mean "this file is not ours to read", as opposed to "we may not
// open it" (permissions, locks), which must never cost the player the file.
bool IsUnreadable(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string TimeStamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames the file and its journal companions; returns the new name of the
// main file, or empty when it could not be moved.
std::string MoveAside(const std::string& file) {
    std::string base = file + ".unreadable-" + TimeStamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(file, target, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (fs::exists(file + suffix, ignored)) fs::rename(file + suffix, target + suffix, ignored);
    }
    return target;
}

struct SaveService : Subsystem {
    std::string folder;
    std::unique_ptr<SaveStore> store;
};

} // namespace

SaveStore::SaveStore(const std::string& file) : m_file(file) {
    std::string why;
    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    OpenResult r = TryOpen(file, why);
    if (r == OpenResult::Unreadable) {
        m_movedAside = MoveAside(file);
        if (m_movedAside.empty()) {
            Log::Error(std::string(kTag) + file + " is not a readable save store (" + why +
                       ") and could not be moved aside; leaving it untouched, saves last only until the game quits");
            m_persistent = false;
            TryOpen(":memory:", why);
            return;
        }
        Log::Error(std::string(kTag) + file + " is not a readable save store (" + why + "); moved it to " +
                   m_movedAside + " and started a fresh store");
        r = TryOpen(file, why);
    }
    if (r != OpenResult::Ok) {
        Log::Error(std::string(kTag) + "cannot open " + file + " (" + why + "); saves last only until the game quits");
        m_persistent = false;
        TryOpen(":memory:", why);
    }
}

SaveStore::~SaveStore() { Close(); }

void SaveStore::Close() {
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

SaveStore::OpenResult SaveStore::TryOpen(const std::string& path, std::string& why) {
    Close();
    int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        why = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        OpenResult res = IsUnreadable(code) ? OpenResult::Unreadable : OpenResult::CannotOpen;
        Close();
        return res;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(m_db, 1);
    // Another running copy of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(m_db, 2000);

    // The first read of the header tells a database from anything else.
    {
        Statement check(m_db, "PRAGMA quick_check");
        if (!check.Ok()) return fail(check.PrepareCode());
        int step = check.Step();
        if (step != SQLITE_ROW) return fail(step);
        std::string verdict = check.Text(0);
        if (verdict != "ok") {
            Close();
            why = "damaged: " + verdict;
            return OpenResult::Unreadable;
        }
    }
    // A database made by something else may have a kv table of another
    // shape. Checked before anything writes, so a file moved aside is kept
    // exactly as it was found.
    {
        Statement exists(m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kv'");
        if (!exists.Ok()) return fail(exists.PrepareCode());
        int step = exists.Step();
        if (step != SQLITE_ROW && step != SQLITE_DONE) return fail(step);
        if (step == SQLITE_ROW && !Statement(m_db, "SELECT key, type, value FROM kv LIMIT 0").Ok()) {
            Close();
            why = "a database, but not a save store";
            return OpenResult::Unreadable;
        }
    }
    if (path != ":memory:") {
        Statement wal(m_db, "PRAGMA journal_mode=WAL");
        int step = wal.Ok() ? wal.Step() : wal.PrepareCode();
        // A file system without shared memory keeps the rollback journal,
        // which is just as durable with synchronous=FULL.
        if (step != SQLITE_ROW && IsUnreadable(step)) return fail(step);
    }
    if (!Exec(m_db, "PRAGMA synchronous=FULL", rc)) return fail(rc);
    if (!Exec(m_db,
              "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
              "value TEXT NOT NULL) WITHOUT ROWID",
              rc))
        return fail(rc);
    return OpenResult::Ok;
}

bool SaveStore::HasKey(const std::string& key) const {
    Statement s(m_db, "SELECT 1 FROM kv WHERE key = ?1");
    if (!s.Ok()) return false;
    s.Bind(1, key);
    int rc = s.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Error(std::string(kTag) + "cannot look up key \"" + key + "\": " + sqlite3_errstr(rc));
    return rc == SQLITE_ROW;
}

std::vector<std::string> SaveStore::Keys() const {
    std::vector<std::string> out;
    Statement s(m_db, "SELECT key FROM kv ORDER BY key");
    if (!s.Ok()) return out;
    while (s.Step() == SQLITE_ROW) out.push_back(s.Text(0));
    return out;
}

bool SaveStore::Put(const std::string& key, const std::string& type, const std::string& json) {
    Statement s(m_db,
                "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    int rc = s.Ok() ? SQLITE_OK : s.PrepareCode();
    if (rc == SQLITE_OK) {
        s.Bind(1, key);
        s.Bind(2, type);
        s.Bind(3, json);
        rc = s.Step();
        if (rc == SQLITE_DONE) return true;
    }
    Log::Error(std::string(kTag) + "cannot save key \"" + key + "\": " + sqlite3_errstr(rc));
    return false;
}

std::optional<SaveStore::StoredValue> SaveStore::Get(const std::string& key) const {
    Statement s(m_db, "SELECT type, value FROM kv WHERE key = ?1");
    if (!s.Ok()) return std::nullopt;
    s.Bind(1, key);
    int rc = s.Step();
    if (rc == SQLITE_ROW) return StoredValue{s.Text(0), s.Text(1)};
    if (rc != SQLITE_DONE)
        Log::Error(std::string(kTag) + "cannot read key \"" + key + "\": " + sqlite3_errstr(rc));
    return std::nullopt;
}

bool SaveStore::DeleteKey(const std::string& key) {
    Statement s(m_db, "DELETE FROM kv WHERE key = ?1");
    if (!s.Ok()) return false;
    s.Bind(1, key);
    int rc = s.Step();
    if (rc != SQLITE_DONE) {
        Log::Error(std::string(kTag) + "cannot delete key \"" + key + "\": " + sqlite3_errstr(rc));
        return false;
    }
    return sqlite3_changes(m_db) > 0;
}

// ---- the store of the current Runtime ----

void SaveStore::SetFolder(const std::string& folder) {
    auto& s = Runtime::Current().System<SaveService>();
    s.folder = folder;
    s.store.reset();
}

std::string SaveStore::Folder() {
    auto& s = Runtime::Current().System<SaveService>();
    return s.folder.empty() ? DefaultFolder() : s.folder;
}

std::string SaveStore::DefaultFolder() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "voxelwreck").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local/share/voxelwreck").string();
    return (fs::current_path() / "voxelwreck").string();
}

SaveStore& SaveStore::Current() {
    auto& s = Runtime::Current().System<SaveService>();
    if (!s.store) s.store = std::make_unique<SaveStore>((fs::path(Folder()) / "save.db").string());
    return *s.store;
}

} // namespace Engine
