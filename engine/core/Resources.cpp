/*
 * Finds assets and prefab templates by path and keeps the results in a store that belongs to the
 * current Runtime. A load looks in the cache first, then in the set of known failures, and only
 * then at the disk. Assets are read by the loader registered for their type, in a table shared by
 * the whole process, while prefabs go to BuildPrefab, which may call back into LoadPrefab for
 * nested ones. The folder variants list paths and send each through the single load, so they share
 * its cache.
 */
#include "engine/core/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

namespace fs = std::filesystem;

namespace Engine {

GameObject* BuildPrefab(const std::string& file, const std::string& resourcePath);  // Prefab.cpp

namespace {
struct LoaderEntry {
    std::vector<std::string> extensions;
    Resources::Loader loader;
};
// A static inside the function is built on first use, so loaders can be registered however early
// the call comes.
std::unordered_map<std::type_index, LoaderEntry>& Loaders() {
    static std::unordered_map<std::type_index, LoaderEntry> t;
    return t;
}

// Per-Runtime cache.
struct ResourceStore : Subsystem {
    // The type is part of the key, so one path can hold assets of several types side by side.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> assets;
    // Weak handles: the Runtime owns the template objects, and a destroyed one tests empty here.
    std::map<std::string, Ref<GameObject>> prefabs;
    // Only the presence of a key counts; the stored value is true throughout.
    std::map<std::pair<std::type_index, std::string>, bool> failed;  // path → tried and failed
};

std::string ResourcesRoot() { return Application::AssetRoot() + "/Resources/"; }

// Paths are names below Resources/: no absolute paths, no "..".
bool SafeRelative(const std::string& p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
    fs::path path(p);
    // Compares whole path parts, so "a/../b" is refused while "a..b" is an ordinary name.
    for (auto& part : path)
        if (part == "..") return false;
    return true;
}
} // namespace

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> ext, Loader loader) {
    // Registering a type again replaces its earlier entry.
    Loaders()[type] = {std::move(ext), std::move(loader)};
}

std::string Resources::FullPath(const std::string& p) { return ResourcesRoot() + p; }

bool Resources::ReadFile(const std::string& file, std::string& out) {
    // Binary mode keeps the bytes as they are, without newline conversion. An empty file counts as
    // success with empty text; out stays unchanged if the file cannot be opened.
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

void Resources::ClearCache() {
    auto& store = Runtime::Current().System<ResourceStore>();
    store.assets.clear();
    // Templates must be destroyed explicitly because the store holds only weak handles. Cached
    // assets are shared, so one still held elsewhere lives on.
    for (auto& [p, r] : store.prefabs)
        if (r) DestroyImmediate(r.Get());
    store.prefabs.clear();
    // Forgetting failures lets a file that was missing before be found on the next load.
    store.failed.clear();
}

std::shared_ptr<Asset> Resources::LoadAsset(std::type_index type, const std::string& path) {
    auto& store = Runtime::Current().System<ResourceStore>();
    auto key = std::make_pair(type, path);
    if (auto it = store.assets.find(key); it != store.assets.end()) return it->second;
    // A failed path is not tried again, so it logs at most once and a file added later stays
    // unseen until ClearCache.
    if (store.failed.count(key)) return nullptr;
    auto le = Loaders().find(type);
    if (le == Loaders().end()) {
        Log::Error("Resources: no loader for the asset type of '" + path + "'");
        store.failed[key] = true;
        return nullptr;
    }
    if (!SafeRelative(path)) {
        store.failed[key] = true;
        return nullptr;
    }
    // The first extension that has a file decides the result. If its loader fails, the remaining
    // extensions are not tried.
    for (auto& ext : le->second.extensions) {
        std::string file = ResourcesRoot() + path + ext;
        if (!fs::is_regular_file(file)) continue;
        std::string error;
        std::shared_ptr<Asset> a;
        // A loader can fail by returning null or by throwing a std::exception; both end in the
        // same log line.
        try {
            a = le->second.loader(file, path, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!a) {
            Log::Error("Resources: cannot load '" + path + ext + "': " + (error.empty() ? "unknown error" : error));
            store.failed[key] = true;
            return nullptr;
        }
        a->SetResourcePath(path);
        // A name set by the loader is kept; otherwise "UI/Icons/star" is named "star".
        if (a->Name().empty()) a->SetName(fs::path(path).filename().string());
        store.assets[key] = a;
        return a;
    }
    store.failed[key] = true;
    return nullptr;  // missing: empty result, the caller decides how loud to be
}

namespace {
std::vector<std::string> ListFolder(const std::string& folder, const std::vector<std::string>& exts) {
    std::vector<std::string> out;
    // An empty folder stands for the whole Resources tree; SafeRelative refuses an empty path, so
    // "." is checked in its place.
    if (!SafeRelative(folder.empty() ? "." : folder)) return out;
    fs::path dir = fs::path(ResourcesRoot()) / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto& e : fs::recursive_directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        std::string name = e.path().filename().string();
        for (auto& ext : exts) {
            // The strict size test leaves out a file whose whole name is the extension, such as
            // ".json".
            if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
                std::string rel = fs::relative(e.path(), ResourcesRoot()).generic_string();
                // Drops the extension to get a load path: "Texts/intro.json" has 16 characters,
                // less 5 for ".json" leaves "Texts/intro".
                out.push_back(rel.substr(0, rel.size() - ext.size()));
                break;
            }
        }
    }
    // Directory order is unspecified, so sorting makes results repeatable. It also puts equal
    // names together for unique: intro.json and intro.txt both list as "intro" but must load once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
} // namespace

std::vector<std::shared_ptr<Asset>> Resources::LoadAllAssets(std::type_index type, const std::string& folder) {
    std::vector<std::shared_ptr<Asset>> out;
    auto le = Loaders().find(type);
    if (le == Loaders().end()) return out;
    for (auto& p : ListFolder(folder, le->second.extensions))
        if (auto a = LoadAsset(type, p)) out.push_back(a);
    return out;
}

GameObject* Resources::LoadPrefab(const std::string& path) {
    auto& store = Runtime::Current().System<ResourceStore>();
    if (auto it = store.prefabs.find(path); it != store.prefabs.end()) return it->second.Get();
    // Prefab failures share the failed map with assets, under the type GameObject.
    auto key = std::make_pair(std::type_index(typeid(GameObject)), path);
    if (store.failed.count(key)) return nullptr;
    std::string file = ResourcesRoot() + path + ".prefab";
    // A missing file is remembered without a log line; for a broken one BuildPrefab has already
    // logged the reasons.
    if (!SafeRelative(path) || !fs::is_regular_file(file)) {
        store.failed[key] = true;
        return nullptr;
    }
    GameObject* go = BuildPrefab(file, path);
    if (!go) { store.failed[key] = true; return nullptr; }
    store.prefabs[path] = go;
    return go;
}

std::vector<GameObject*> Resources::LoadAllPrefabs(const std::string& folder) {
    std::vector<GameObject*> out;
    for (auto& p : ListFolder(folder, {".prefab"}))
        if (GameObject* go = LoadPrefab(p)) out.push_back(go);
    return out;
}

} // namespace Engine
