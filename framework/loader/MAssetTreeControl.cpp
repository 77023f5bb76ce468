/*
 * Holds the loader's file index in memory and mirrors it to a JSON file. Lookups, changes and
 * writes first pass through EnsureLoaded, which reads the file when the current path differs from
 * _loadedFrom. Set changes memory only and raises _isDirty; Flush does the writing and lowers the
 * flag.
 */
#include "framework/loader/MAssetTreeControl.h"

#include "engine/core/Log.h"
#include "framework/loader/MLoaderPaths.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace M {

namespace {

// A free name beside the unreadable file: "<file>.unreadable-<time>[-n]".
fs::path AsideName(const fs::path& file) {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
    fs::path aside = file.string() + ".unreadable-" + stamp;
    std::error_code ec;
    // Files set aside within the same second get "-1", "-2" and so on. With an error code,
    // exists() answers false on failure, so the loop still ends.
    for (int n = 1; fs::exists(aside, ec); ++n) aside = file.string() + ".unreadable-" + stamp + "-" + std::to_string(n);
    return aside;
}

} // namespace

std::string MAssetTreeControl::FilePath() {
    return (fs::path(MLoaderPaths::PersistentDataPath()) / "MLoader" / "_at.json").string();
}

// Changes not yet flushed are lost. The empty _loadedFrom never equals a real index path, which
// forces the next read.
void MAssetTreeControl::Reset() {
    _tree.clear();
    _loadedFrom.clear();
    _isDirty = false;
}

void MAssetTreeControl::EnsureLoaded() {
    const std::string file = FilePath();
    if (file == _loadedFrom) return;
    _tree.clear();
    _isDirty = false;
    // Set before the file is looked for, so a missing file counts as loaded and gives an empty
    // index without being checked on each call.
    _loadedFrom = file;
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    try {
        const auto doc = nlohmann::json::parse(text.str());
        if (!doc.is_object()) throw std::runtime_error("not a JSON object");
        for (auto& [path, v] : doc.items()) {
            // One entry without an integer version rejects the whole file, while a missing or
            // non-integer expiration just keeps the default -1.
            if (!v.is_object() || !v.contains("version") || !v["version"].is_number_integer())
                throw std::runtime_error("entry " + path + " has no version");
            Entry e;
            e.version = v["version"].get<int32_t>();
            if (v.contains("expiration") && v["expiration"].is_number_integer()) e.expiration = v["expiration"].get<int32_t>();
            _tree[path] = e;
        }
        return;
    } catch (const std::exception& e) {
        why = e.what();
    }
    // Entries ahead of the bad one are already stored; dropping them keeps the index from being
    // half a file.
    _tree.clear();
    const fs::path aside = AsideName(file);
    fs::rename(file, aside, ec);
    // Parser messages can span lines; the first one is enough to keep this to a single log line.
    std::string w = why.substr(0, why.find('\n'));
    if (ec)
        Engine::Log::Error("[MAssetTreeControl] the asset tree " + file + " cannot be read (" + w +
                           ") nor moved aside (" + ec.message() + "); starting empty and leaving it as it is");
    else
        Engine::Log::Error("[MAssetTreeControl] the asset tree " + file + " cannot be read (" + w + "); kept as " +
                           aside.string() + ", starting empty");
    // Whatever happens, an unreadable file is never written over.
    if (ec) _loadedFrom = "\n" + file;  // reads again next time, writes nowhere
}

bool MAssetTreeControl::Has(const std::string& path) { return Find(path) != nullptr; }

// The pointer leads into the map: it survives later Set calls on any path, but not Reset or a
// reload.
const MAssetTreeControl::Entry* MAssetTreeControl::Find(const std::string& path) {
    EnsureLoaded();
    auto it = _tree.find(path);
    return it == _tree.end() ? nullptr : &it->second;
}

// An existing entry keeps its old expiration even when a new one is given: {3, 100} with version 4
// and expiration 200 becomes {4, 100}.
void MAssetTreeControl::Set(const std::string& path, int32_t version, bool withExpiration, int32_t expiration) {
    EnsureLoaded();
    auto it = _tree.find(path);
    if (it != _tree.end()) {
        it->second.version = version;
    } else {
        Entry e;
        e.version = version;
        if (withExpiration) e.expiration = expiration;
        _tree[path] = e;
    }
    _isDirty = true;
}

bool MAssetTreeControl::Flush() {
    EnsureLoaded();
    if (!_isDirty) return true;
    if (_loadedFrom != FilePath()) {
        Engine::Log::Error("[MAssetTreeControl] the asset tree is not written over an unreadable file: " + FilePath());
        return false;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [path, e] : _tree) doc[path] = {{"version", e.version}, {"expiration", e.expiration}};
    std::string why;
    if (!MLoaderPaths::WriteFileReplacing(FilePath(), doc.dump(1) + "\n", why)) {
        Engine::Log::Error("[MAssetTreeControl] " + why);
        return false;
    }
    // Cleared only after a successful write, so a failed one leaves the index marked as changed.
    _isDirty = false;
    return true;
}

} // namespace M
