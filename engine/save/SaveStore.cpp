#include "engine/save/SaveStore.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace Engine {

namespace {

const char* kTag = "[SaveStore] ";
constexpr int kBusyTimeoutMs = 2000;
const std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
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
    int64_t Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_ERROR;
};

const char* kTableSql =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";
const char* kUpsert =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

bool Exec(sqlite3* db, const std::string& sql, int& rc) {
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

void Rollback(sqlite3* db) { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); }

std::string Message(sqlite3* db, int rc) {
    std::string m = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return m.empty() || m == "not an error" ? sqlite3_errstr(rc) : m;
}

// Codes that mean "this file is not ours to read", as opposed to "we may not
// open it" (permissions, locks), which must never cost the player the file.
bool IsUnreadable(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The integrity check's verdict may run over several lines.
std::string OneLine(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            if (!out.empty() && out.back() != ' ') out += "; ";
        } else {
            out += c;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ';')) out.pop_back();
    return out;
}

std::string TimeStamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The identity of the file at a path, to tell whether the file checked is
// still the one there.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool exists = false;
    bool operator==(const FileId&) const = default;
};

FileId IdOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    return {st.st_dev, st.st_ino, true};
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
    for (const char* suffix : kCompanions) {
        std::error_code ignored;
        if (fs::exists(file + suffix, ignored)) fs::rename(file + suffix, target + suffix, ignored);
    }
    return target;
}

// The companions of the file that exist now.
std::array<bool, 3> Companions(const std::string& file) {
    std::array<bool, 3> out{};
    for (size_t i = 0; i < kCompanions.size(); ++i) {
        std::error_code ec;
        out[i] = fs::exists(file + kCompanions[i], ec);
    }
    return out;
}

// Removes the log files that a failed open made (a -shm a few bytes long on
// a full disk, say). Only files that were not there before and that no
// connection can be using: an empty -wal, a -shm shorter than its first block.
void RemoveMadeCompanions(const std::string& file, const std::array<bool, 3>& before) {
    const uintmax_t limits[] = {1, 32768};  // -wal, -shm
    for (size_t i = 0; i < 2; ++i) {
        std::error_code ec;
        std::string path = file + kCompanions[i];
        if (!before[i] && fs::is_regular_file(path, ec) && fs::file_size(path, ec) < limits[i] && !ec)
            fs::remove(path, ec);
    }
}

// A URI that opens the file without locks or a log (nothing can write it).
std::string ImmutableUri(const std::string& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

// Serialises opening the store (check, move-aside, creation) between the
// running copies of the game. The lock file stays in the folder.
class OpenLock {
public:
    explicit OpenLock(const std::string& path) {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0) m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) return;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_held = true;
    }
    ~OpenLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
    }
    OpenLock(const OpenLock&) = delete;
    OpenLock& operator=(const OpenLock&) = delete;
    bool Held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// Every row of the kv table of a (possibly damaged) store file that still
// reads: a forward scan up to the first damaged page, then a backward one
// for the rows behind it.
std::map<std::string, SaveStore::StoredValue> ReadableRows(const std::string& file) {
    std::map<std::string, SaveStore::StoredValue> rows;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr;
        rc = sqlite3_open_v2(ImmutableUri(file).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    if (rc == SQLITE_OK) {
        for (const char* sql : {"SELECT key, type, value FROM kv ORDER BY key", "SELECT key, type, value FROM kv ORDER BY key DESC"}) {
            Statement s(db, sql);
            while (s.Ok() && s.Step() == SQLITE_ROW) rows.try_emplace(s.Text(0), SaveStore::StoredValue{s.Text(1), s.Text(2)});
        }
    }
    sqlite3_close_v2(db);
    return rows;
}

struct SaveService : Subsystem {
    std::string folder;
    std::unique_ptr<SaveStore> store;
};

} // namespace

SaveStore::SaveStore(const std::string& file) {
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(file), ec);
    m_file = (ec ? fs::path(file) : path).lexically_normal().string();
    // Never a name that SQLite could read as a URI ("file:...").
    if (!m_file.empty() && m_file[0] != '/') m_file = "./" + m_file;
    fs::path parent = fs::path(m_file).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    OpenFile();
}

SaveStore::~SaveStore() { Close(); }

void SaveStore::Close() {
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SaveStore::OpenInMemory(const std::string& why) {
    Log::Error(std::string(kTag) + "cannot open " + m_file + " (" + why + "); saves last only until the game quits");
    std::string ignored;
    TryOpen(Mode::Memory, ignored);
    m_persistent = false;
    m_fromFile = false;
    m_savingOff = "cannot open " + m_file + " (" + why + ")";
}

void SaveStore::OpenFile() {
    OpenLock lock(m_file + ".lock");
    for (int attempt = 0;; ++attempt) {
        FileId checked = IdOf(m_file);
        auto before = Companions(m_file);
        std::string why;
        OpenResult r = TryOpen(Mode::ReadWrite, why);
        if (r == OpenResult::Ok) {
            if (!m_persistent)
                Log::Error(std::string(kTag) + "progress is kept but cannot be saved: " + m_file + " " + m_savingOff +
                           "; saving is off until the game restarts");
            return;
        }
        if (r == OpenResult::Damaged || r == OpenResult::Foreign) {
            // Only the file that was checked is moved, and only while no other
            // copy of the game can be replacing it.
            if (IdOf(m_file) != checked && attempt < 3) continue;
            std::string moved = lock.Held() ? MoveAside(m_file) : std::string();
            if (moved.empty()) {
                Log::Error(std::string(kTag) + m_file + " is not a readable save store (" + why +
                           ") and could not be moved aside; leaving it untouched, saves last only until the game quits");
                std::string ignored;
                TryOpen(Mode::Memory, ignored);
                m_persistent = false;
                m_fromFile = false;
                m_savingOff = m_file + " is not a readable save store (" + why + ")";
                return;
            }
            m_movedAside = moved;
            std::string freshWhy;
            OpenResult fresh = TryOpen(Mode::ReadWrite, freshWhy);
            std::string carried;
            if (fresh == OpenResult::Ok && r == OpenResult::Damaged && m_persistent) {
                m_carriedOver = CarryOver(moved);
                carried = " with the " + std::to_string(m_carriedOver) + " values that still read";
            }
            if (fresh != OpenResult::Ok) {
                OpenInMemory("moved the unreadable file to " + moved + ", then " + freshWhy);
                return;
            }
            Log::Error(std::string(kTag) + m_file + " is not a readable save store (" + why + "); moved it to " +
                       moved + " and started a fresh store" + carried);
            return;
        }
        RemoveMadeCompanions(m_file, before);
        if (r == OpenResult::CannotOpen) {
            // Readable, though not writable: show the player's progress.
            std::string roWhy;
            for (Mode mode : {Mode::ReadOnly, Mode::ReadOnlyImmutable}) {
                if (TryOpen(mode, roWhy) != OpenResult::Ok) {
                    RemoveMadeCompanions(m_file, before);
                    continue;
                }
                m_persistent = false;
                m_savingOff = "opened read-only (" + why + ")";
                Log::Error(std::string(kTag) + "progress is kept but cannot be saved: " + m_file + " " + m_savingOff +
                           "; saving is off until the game restarts");
                return;
            }
        }
        OpenInMemory(why);
        return;
    }
}

SaveStore::OpenResult SaveStore::TryOpen(Mode mode, std::string& why) {
    Close();
    m_logPending = m_stampPending = false;
    m_persistent = true;
    m_savingOff.clear();
    std::string name = mode == Mode::Memory ? ":memory:" : mode == Mode::ReadOnlyImmutable ? ImmutableUri(m_file) : m_file;
    int flags = mode == Mode::ReadWrite || mode == Mode::Memory ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                                : SQLITE_OPEN_READONLY;
    if (mode == Mode::ReadOnlyImmutable) flags |= SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr);
    auto fail = [&](int code) {
        why = Message(m_db, code);
        OpenResult res = IsUnreadable(code) ? OpenResult::Damaged : IsBusy(code) ? OpenResult::Busy : OpenResult::CannotOpen;
        Close();
        return res;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(m_db, 1);
    // Another running copy of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);

    // The first read of the header tells a database from anything else.
    {
        Statement check(m_db, "PRAGMA quick_check");
        if (!check.Ok()) return fail(check.PrepareCode());
        int step = check.Step();
        if (step != SQLITE_ROW) return fail(step);
        std::string verdict = check.Text(0);
        if (verdict != "ok") {
            Close();
            why = "damaged: " + OneLine(verdict);
            return OpenResult::Damaged;
        }
    }
    // Ours by the stamp, or (written before the stamp) by its kv table.
    // Decided before anything writes, so a file moved aside is kept exactly
    // as it was found.
    auto pragmaInt = [&](const char* sql) {
        Statement s(m_db, sql);
        return s.Ok() && s.Step() == SQLITE_ROW ? s.Int(0) : int64_t{0};
    };
    int64_t appId = pragmaInt("PRAGMA application_id");
    int64_t version = pragmaInt("PRAGMA user_version");
    int64_t objects = pragmaInt("SELECT count(*) FROM sqlite_master");
    bool kvExists = pragmaInt("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'") > 0;
    int columns = 0;
    {
        Statement info(m_db, "SELECT name FROM pragma_table_info('kv')");
        while (info.Ok() && info.Step() == SQLITE_ROW) {
            std::string c = info.Text(0);
            columns += c == "key" || c == "type" || c == "value";
        }
    }
    bool stamped = appId == kApplicationId;
    bool ours = (appId == 0 || stamped) && columns == 3;
    bool fresh = (appId == 0 && version == 0 && objects == 0) || (stamped && !kvExists);
    if (!ours && !fresh && mode != Mode::Memory) {
        Close();
        why = appId != 0 && !stamped ? "a database of another program" : "a database, but not a save store";
        return OpenResult::Foreign;
    }
    if (mode == Mode::ReadOnly || mode == Mode::ReadOnlyImmutable) {
        // Lookups in a store that has no table yet find nothing.
        if (!kvExists) Exec(m_db, "CREATE TEMP TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT, value TEXT)", rc);
        return OpenResult::Ok;
    }
    if (!Exec(m_db, "PRAGMA synchronous=FULL", rc)) return fail(rc);
    if (mode == Mode::Memory) {
        if (!Exec(m_db, kTableSql, rc)) return fail(rc);
        return OpenResult::Ok;
    }
    // A store that cannot take a save is left exactly as it is: no switch
    // of the journal, no stamp.
    std::string off;
    if (sqlite3_db_readonly(m_db, "main") == 1) off = "opened read-only (the file cannot be written)";
    else if (kvExists) CheckWritable(off);
    if (off.empty()) {
        // A file system without shared memory keeps the rollback journal,
        // which is just as durable with synchronous=FULL. Another program
        // reading the file beyond the busy timeout keeps us from switching:
        // then the switch, and the stamp, are tried again before each save.
        int step = SQLITE_OK;
        {
            Statement wal(m_db, "PRAGMA journal_mode=WAL");
            step = wal.Ok() ? wal.Step() : wal.PrepareCode();
        }
        if (IsUnreadable(step)) return fail(step);
        bool heldOpen = IsBusy(step);  // other failures (read-only, full): the checks below say so
        if (heldOpen) {
            m_logPending = true;
            Log::Warning(std::string(kTag) + m_file +
                         " keeps its rollback journal while another program holds it open (saves are as safe)");
        }
        if ((!stamped || !kvExists) && !(heldOpen && kvExists)) {
            bool ok = Exec(m_db, "BEGIN IMMEDIATE", rc) && Exec(m_db, std::string(kTableSql).insert(13, "IF NOT EXISTS "), rc) &&
                      Exec(m_db, "PRAGMA application_id=" + std::to_string(kApplicationId), rc) &&
                      (version != 0 || Exec(m_db, "PRAGMA user_version=" + std::to_string(kFormatVersion), rc)) &&
                      Exec(m_db, "COMMIT", rc);
            if (!ok) {
                std::string msg = Message(m_db, rc);
                Rollback(m_db);
                // An empty file that cannot take its table cannot take saves.
                if (!IsBusy(rc) || !kvExists) off = "cannot be written (" + msg + ")";
                else m_stampPending = true;
            }
        } else if (!stamped) {
            m_stampPending = true;
        }
        if (off.empty() && !kvExists) CheckWritable(off);
    }
    if (!off.empty()) {
        m_persistent = false;
        m_savingOff = off;
        if (pragmaInt("SELECT count(*) FROM sqlite_master WHERE name = 'kv'") == 0)
            Exec(m_db, "CREATE TEMP TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT, value TEXT)", rc);
    }
    return OpenResult::Ok;
}

// The write statement prepares and a trial write goes through (then rolled
// back): a table without its primary key, an added NOT NULL column or a
// folder where the journal cannot be made would fail every save.
bool SaveStore::CheckWritable(std::string& why) {
    Statement upsert(m_db, kUpsert);
    if (!upsert.Ok()) {
        why = "cannot be written (" + Message(m_db, upsert.PrepareCode()) + ")";
        return false;
    }
    int rc = SQLITE_OK;
    if (!Exec(m_db, "BEGIN IMMEDIATE", rc)) {
        if (IsBusy(rc)) return true;  // another copy is saving: it can be written
        why = "cannot be written (" + Message(m_db, rc) + ")";
        return false;
    }
    upsert.Bind(1, "");
    upsert.Bind(2, "text");
    upsert.Bind(3, "\"\"");
    rc = upsert.Step();
    std::string msg = Message(m_db, rc);
    Rollback(m_db);
    if (rc != SQLITE_DONE) {
        why = "cannot be written (" + msg + ")";
        return false;
    }
    return true;
}

int SaveStore::CarryOver(const std::string& from) {
    auto rows = ReadableRows(from);
    if (rows.empty()) return 0;
    int rc = SQLITE_OK;
    if (!Exec(m_db, "BEGIN IMMEDIATE", rc)) return 0;
    int count = 0;
    for (auto& [key, v] : rows) {
        Statement s(m_db, kUpsert);
        s.Bind(1, key);
        s.Bind(2, v.type);
        s.Bind(3, v.json);
        count += s.Step() == SQLITE_DONE;
    }
    if (!Exec(m_db, "COMMIT", rc)) {
        Rollback(m_db);
        return 0;
    }
    return count;
}

// What a reader of another program kept us from doing at open.
void SaveStore::FinishSetup() {
    if (!m_logPending && !m_stampPending) return;
    sqlite3_busy_timeout(m_db, 0);
    if (m_logPending) {
        Statement wal(m_db, "PRAGMA journal_mode=WAL");
        m_logPending = wal.Ok() && IsBusy(wal.Step());
    }
    if (m_stampPending && !m_logPending) {
        int rc = SQLITE_OK;
        bool unversioned = false;
        {
            Statement version(m_db, "PRAGMA user_version");
            unversioned = version.Ok() && version.Step() == SQLITE_ROW && version.Int(0) == 0;
        }
        m_stampPending = !(Exec(m_db, "BEGIN IMMEDIATE", rc) &&
                           Exec(m_db, "PRAGMA application_id=" + std::to_string(kApplicationId), rc) &&
                           (!unversioned || Exec(m_db, "PRAGMA user_version=" + std::to_string(kFormatVersion), rc)) &&
                           Exec(m_db, "COMMIT", rc));
        if (m_stampPending) Rollback(m_db);
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
}

bool SaveStore::Refused(const std::string& key, const char* what) const {
    if (!m_persistent && m_fromFile) return true;  // saving is off; said at open
    if (!m_unread.count(key)) return false;
    Log::Error(std::string(kTag) + "not " + what + " key \"" + key +
               "\": its stored value could not be read in this run and is kept as it is");
    return true;
}

// Reads wait for a lock up to the busy timeout; once one has waited in vain,
// the next ones do not wait again until a read gets through, so a store held
// locked while the game loads costs one timeout, not one per key.
int SaveStore::ReadStep(const std::function<int()>& step) const {
    sqlite3_busy_timeout(m_db, m_locked ? 0 : kBusyTimeoutMs);
    int rc = step();
    bool busy = IsBusy(rc);
    if (busy != m_locked) m_locked = busy;
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);  // writes always wait the full time
    return rc;
}

SaveStore::Lookup SaveStore::Find(const std::string& key) const {
    Statement s(m_db, "SELECT 1 FROM kv WHERE key = ?1");
    int rc = s.Ok() ? SQLITE_OK : s.PrepareCode();
    if (rc == SQLITE_OK) {
        s.Bind(1, key);
        rc = ReadStep([&] { return s.Step(); });
        if (rc == SQLITE_ROW) return Lookup::Found;
        if (rc == SQLITE_DONE) {
            m_unread.erase(key);
            return Lookup::Absent;
        }
    }
    m_unread.insert(key);
    Log::Error(std::string(kTag) + "cannot look up key \"" + key + "\": " + Message(m_db, rc));
    return Lookup::Failed;
}

std::vector<std::string> SaveStore::Keys() const {
    std::vector<std::string> out;
    Statement s(m_db, "SELECT key FROM kv ORDER BY key");
    if (!s.Ok()) return out;
    while (s.Step() == SQLITE_ROW) out.push_back(s.Text(0));
    return out;
}

bool SaveStore::Put(const std::string& key, const std::string& type, const std::string& json) {
    if (Refused(key, "saving")) return false;
    FinishSetup();
    Statement s(m_db, kUpsert);
    int rc = s.Ok() ? SQLITE_OK : s.PrepareCode();
    if (rc == SQLITE_OK) {
        s.Bind(1, key);
        s.Bind(2, type);
        s.Bind(3, json);
        rc = s.Step();
        if (rc == SQLITE_DONE) return true;
    }
    Log::Error(std::string(kTag) + "cannot save key \"" + key + "\": " + Message(m_db, rc));
    return false;
}

SaveStore::Lookup SaveStore::Read(const std::string& key, StoredValue& out) const {
    Statement s(m_db, "SELECT type, value FROM kv WHERE key = ?1");
    int rc = s.Ok() ? SQLITE_OK : s.PrepareCode();
    if (rc == SQLITE_OK) {
        s.Bind(1, key);
        rc = ReadStep([&] { return s.Step(); });
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) m_unread.erase(key);
        if (rc == SQLITE_ROW) {
            out = StoredValue{s.Text(0), s.Text(1)};
            return Lookup::Found;
        }
        if (rc == SQLITE_DONE) return Lookup::Absent;
    }
    m_unread.insert(key);
    Log::Error(std::string(kTag) + "cannot read key \"" + key + "\": " + Message(m_db, rc));
    return Lookup::Failed;
}

std::optional<SaveStore::StoredValue> SaveStore::Get(const std::string& key) const {
    StoredValue v;
    if (Read(key, v) == Lookup::Found) return v;
    return std::nullopt;
}

std::optional<SaveStore::StoredValue> SaveStore::Update(const std::string& key, const Change& change) {
    if (!m_persistent && m_fromFile) return std::nullopt;
    FinishSetup();
    int rc = SQLITE_OK;
    // Immediate: the write lock is taken before the read, so nothing another
    // copy saves can come between the two.
    if (!Exec(m_db, "BEGIN IMMEDIATE", rc)) {
        Log::Error(std::string(kTag) + "cannot save key \"" + key + "\": " + Message(m_db, rc));
        return std::nullopt;
    }
    StoredValue stored;
    Lookup found = Read(key, stored);
    if (found == Lookup::Failed) {
        Rollback(m_db);
        Refused(key, "saving");
        return std::nullopt;
    }
    StoredValue next = change(found == Lookup::Found ? std::optional<StoredValue>(stored) : std::nullopt);
    Statement s(m_db, kUpsert);
    rc = s.Ok() ? SQLITE_OK : s.PrepareCode();
    if (rc == SQLITE_OK) {
        s.Bind(1, key);
        s.Bind(2, next.type);
        s.Bind(3, next.json);
        rc = s.Step();
        if (rc == SQLITE_DONE && Exec(m_db, "COMMIT", rc)) return next;
    }
    Log::Error(std::string(kTag) + "cannot save key \"" + key + "\": " + Message(m_db, rc));
    Rollback(m_db);
    return std::nullopt;
}

bool SaveStore::DeleteKey(const std::string& key) {
    if (Refused(key, "deleting")) return false;
    Statement s(m_db, "DELETE FROM kv WHERE key = ?1");
    if (!s.Ok()) return false;
    s.Bind(1, key);
    int rc = s.Step();
    if (rc != SQLITE_DONE) {
        Log::Error(std::string(kTag) + "cannot delete key \"" + key + "\": " + Message(m_db, rc));
        return false;
    }
    return sqlite3_changes(m_db) > 0;
}

// ---- the store of the current Runtime ----

void SaveStore::SetFolder(const std::string& folder) {
    auto& s = Runtime::Current().System<SaveService>();
    std::error_code ec;
    // Absolute, so that the folder opened is the folder named, whatever it
    // looks like ("file:profile" is a folder name, not a URI).
    fs::path abs = folder.empty() ? fs::path() : fs::absolute(fs::path(folder), ec);
    s.folder = folder.empty() || ec ? folder : abs.lexically_normal().string();
    while (s.folder.size() > 1 && s.folder.back() == '/') s.folder.pop_back();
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
