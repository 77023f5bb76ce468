#pragma once
// MAssetTreeControl: the index of the files the loader keeps in persistent
// storage, path -> {version, expiration}, stored as JSON in
// <persistent data path>/MLoader/_at.json. Read on first use (and again when
// the persistent data path has changed, as in tests); written at once after
// each change, through a temporary file, so a crash keeps the old index.
// A file that cannot be parsed is moved aside (never overwritten) with one
// log line, and an empty index starts. Main thread only.
#include <cstdint>
#include <map>
#include <string>

namespace M {

class MAssetTreeControl {
public:
    struct Entry {
        int32_t version = 0;
        int32_t expiration = -1;
    };

    static bool Has(const std::string& path);
    // The entry of the path, or null.
    static const Entry* Find(const std::string& path);
    // An existing entry takes the version; a new one the version and, when
    // given, the expiration. Marks the index changed.
    static void Set(const std::string& path, int32_t version, bool withExpiration, int32_t expiration);
    // Writes the index when it has changed; false (logged) when it cannot.
    static bool Flush();
    static bool IsDirty() { return _isDirty; }
    // The index file of the current persistent data path.
    static std::string FilePath();
    // Forgets the index in memory; the next use reads the file again.
    static void Reset();

private:
    static void EnsureLoaded();

    inline static std::map<std::string, Entry> _tree;
    inline static std::string _loadedFrom;
    inline static bool _isDirty = false;
};

} // namespace M
