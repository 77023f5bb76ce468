#pragma once
// SaveStore: the player's key/value store, one SQLite database file.
//
// Stored representation: one table
//     kv(key TEXT PRIMARY KEY, type TEXT NOT NULL, value TEXT NOT NULL)
// where `value` is the JSON text of the value and `type` a tag that names its
// shape (written by engine/save/SaveValue.h):
//     "bool", "int", "float", "text"   JSON true/false, number, number, string
//     "enum"                           the member's integer value
//     "list<T>"                        a JSON array of T
//     "map<K,V>"                       a JSON array of [key, value] pairs, ascending keys
//     "record"                         a JSON object, one member per field
// Readers decode the JSON against the type they expect; the tag is there for
// people and error messages. The database carries our stamp (application_id
// kApplicationId, user_version kFormatVersion); a store written before the
// stamp existed is recognised by its kv table and stamped when first opened.
//
// Durability: the database runs with a write-ahead log and synchronous=FULL,
// and every Put or Update is one transaction of its own. When it returns true
// the value is on disk; a crash or power loss loses at most the save in flight
// and never what was committed before. (While another program holds the file
// open in the rollback-journal mode, the store stays in that mode, just as
// durable, and switches before a later save.)
//
// Several running copies of the game may share the file. Opening (with the
// check and any move-aside below) is serialised by a lock on "<file>.lock",
// and Update reads, changes and writes a key inside one write transaction, so
// two copies adding to the same list both keep their additions.
//
// Bad files, each reported in one log line at open:
//  - Damaged (the integrity check complains, or SQLite calls it corrupt) or not
//    a database at all: renamed to "<file>.unreadable-<time>" (kept, never
//    deleted) and a fresh store is started that carries over every row of the
//    old file that still reads.
//  - A database that is not ours (another stamp, or no kv table of our shape):
//    moved aside the same way, byte for byte, and a fresh store is started.
//  - Readable but not writable (read-only file or folder, a kv table that
//    refuses our writes, a full disk): opened for reading, so the player's
//    progress shows; Persistent() is false, SavingOff() says why, and every
//    save returns false.
//  - Cannot be opened at all (no permission, no such folder and none can be
//    made, locked throughout): a store in memory; saves last only until the
//    game quits.
//
// A key whose look-up failed (for example "database is locked" beyond the busy
// timeout) is never written over by Put or DeleteKey in this run until a later
// read of it succeeds: the caller runs with what it has in memory, and the
// stored value survives. Once a read has waited out the timeout, the next
// reads do not wait again until one gets through (a load of many keys from a
// locked store costs one timeout).
//
// Threading: one thread at a time (the main thread).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace Engine {

class SaveStore {
public:
    static constexpr int32_t kApplicationId = 0x56577376;  // "VWsv"
    static constexpr int32_t kFormatVersion = 1;

    struct StoredValue {
        std::string type;
        std::string json;
    };
    enum class Lookup { Absent, Found, Failed };

    // Opens or creates the store file (and its folder). A relative path is
    // taken from the current folder; the name is never read as a URI.
    explicit SaveStore(const std::string& file);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The absolute path of the store file.
    const std::string& File() const { return m_file; }
    // True when saves reach the file. False for a store opened read-only and
    // for a store in memory; SavingOff() then says why.
    bool Persistent() const { return m_persistent; }
    // True when the values were read from the file (read-write or read-only).
    bool FromFile() const { return m_fromFile; }
    // Why saves do not reach the file (one line, for people); empty when they do.
    const std::string& SavingOff() const { return m_savingOff; }
    // The path the unreadable file was moved to when this store was opened; empty otherwise.
    const std::string& MovedAside() const { return m_movedAside; }
    // How many rows of the moved-aside file were carried into the fresh store.
    int CarriedOver() const { return m_carriedOver; }

    // Found, Absent, or Failed (logged) when the look-up itself failed.
    Lookup Find(const std::string& key) const;
    // Find(key) == Found.
    bool HasKey(const std::string& key) const { return Find(key) == Lookup::Found; }
    std::vector<std::string> Keys() const;
    // Writes one value durably (see above). False, with a log line, when the
    // database refuses the write (disk full, locked, a key whose read failed);
    // false without a line when the store was opened read-only (said once at
    // open). A store in memory takes every save, for this run only.
    bool Put(const std::string& key, const std::string& type, const std::string& json);
    // Empty when the key is absent or the read failed (logged; see Find).
    std::optional<StoredValue> Get(const std::string& key) const;
    Lookup Read(const std::string& key, StoredValue& out) const;
    // Read-modify-write of one key in one write transaction, so that another
    // copy's save between the read and the write is never lost. `change` gets
    // the stored value (empty when absent) and returns the value to store.
    // Returns the value stored when it is on disk, nullopt when the read or
    // the write failed (logged as for Put) and nothing was changed.
    using Change = std::function<StoredValue(const std::optional<StoredValue>& stored)>;
    std::optional<StoredValue> Update(const std::string& key, const Change& change);
    bool DeleteKey(const std::string& key);

    // ---- the store of the current Runtime ----
    // The folder of "save.db": set by --save-dir (made absolute), otherwise
    // DefaultFolder(). Setting it closes the store that is open, so the next
    // Current() opens the file in the new folder.
    static void SetFolder(const std::string& folder);
    static std::string Folder();
    // $XDG_DATA_HOME/voxelwreck, or ~/.local/share/voxelwreck.
    static std::string DefaultFolder();
    // The current Runtime's store, opened on first use.
    static SaveStore& Current();

private:
    enum class OpenResult { Ok, Damaged, Foreign, CannotOpen, Busy };
    enum class Mode { ReadWrite, ReadOnly, ReadOnlyImmutable, Memory };
    OpenResult TryOpen(Mode mode, std::string& why);
    void OpenFile();
    void OpenInMemory(const std::string& why);
    bool CheckWritable(std::string& why);
    int CarryOver(const std::string& from);
    bool Refused(const std::string& key, const char* what) const;
    int ReadStep(const std::function<int()>& step) const;
    void FinishSetup();
    void Close();

    std::string m_file;
    std::string m_movedAside;
    std::string m_savingOff;
    sqlite3* m_db = nullptr;
    bool m_persistent = true;
    bool m_fromFile = true;
    int m_carriedOver = 0;
    // Keys whose last look-up failed: not written over until read again.
    mutable std::set<std::string> m_unread;
    // The last read found the store locked beyond the busy timeout.
    mutable bool m_locked = false;
    // The switch to the write-ahead log / the stamp, kept from happening at
    // open by another program holding the file: tried before each save.
    bool m_logPending = false;
    bool m_stampPending = false;
};

} // namespace Engine
