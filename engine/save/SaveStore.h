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
// people and error messages.
//
// Durability: the database runs with a write-ahead log and synchronous=FULL,
// and every Put is one transaction of its own. When Put returns true the value
// is on disk; a crash or power loss loses at most the Put in flight and never
// what was committed before.
//
// Bad files: a file that is not a readable store (not a database, damaged,
// or a database of something else) is renamed to "<file>.unreadable-<time>"
// (kept, never deleted), the problem is logged in one line, and a fresh store
// is started. A file that cannot be opened at all (no permission, no such
// folder and none can be made) leaves a store in memory, also logged once:
// the game runs, but nothing outlives the process.
//
// Threading: one thread at a time (the main thread).
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace Engine {

class SaveStore {
public:
    struct StoredValue {
        std::string type;
        std::string json;
    };

    // Opens or creates the store file (and its folder).
    explicit SaveStore(const std::string& file);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    const std::string& File() const { return m_file; }
    // False when the file could not be opened and the store lives in memory.
    bool Persistent() const { return m_persistent; }
    // The path the unreadable file was moved to when this store was opened; empty otherwise.
    const std::string& MovedAside() const { return m_movedAside; }

    bool HasKey(const std::string& key) const;
    std::vector<std::string> Keys() const;
    // Writes one value durably (see above). False, with a log line, when the
    // database refuses the write (disk full, read-only file, ...).
    bool Put(const std::string& key, const std::string& type, const std::string& json);
    // Empty when the key is absent (or the read failed, which is logged).
    std::optional<StoredValue> Get(const std::string& key) const;
    bool DeleteKey(const std::string& key);

    // ---- the store of the current Runtime ----
    // The folder of "save.db": set by --save-dir, otherwise DefaultFolder().
    // Setting it closes the store that is open, so the next Current() opens
    // the file in the new folder.
    static void SetFolder(const std::string& folder);
    static std::string Folder();
    // $XDG_DATA_HOME/voxelwreck, or ~/.local/share/voxelwreck.
    static std::string DefaultFolder();
    // The current Runtime's store, opened on first use.
    static SaveStore& Current();

private:
    enum class OpenResult { Ok, Unreadable, CannotOpen };
    OpenResult TryOpen(const std::string& path, std::string& why);
    void Close();

    std::string m_file;
    std::string m_movedAside;
    sqlite3* m_db = nullptr;
    bool m_persistent = true;
};

} // namespace Engine
