/*
 * Loaded resources are kept in a map from path to entry, held as a subsystem of the current
 * Engine::Runtime. Find returns null for a path that was never stored or was unloaded.
 */
#include "framework/core/ResourceCache.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <unordered_map>

namespace {
struct CacheStore : Engine::Subsystem {
    std::unordered_map<std::string, ResourceCache::Entry> resourceCache;
};
CacheStore& Cache() { return Engine::Runtime::Current().System<CacheStore>(); }
} // namespace

const ResourceCache::Entry* ResourceCache::Find(const std::string& path) {
    auto& cache = Cache().resourceCache;
    auto it = cache.find(path);
    return it == cache.end() ? nullptr : &it->second;
}

const ResourceCache::Entry& ResourceCache::Store(const std::string& path, Entry entry) {
    if (!entry.object && !entry.asset) Engine::Log::Warning("[ResourceCache] Load() load fail : " + path);
    // A failed load is stored too, so Find then returns an empty entry instead of null. Storing a
    // path again overwrites the entry that earlier references point to.
    return Cache().resourceCache.insert_or_assign(path, std::move(entry)).first->second;
}

void ResourceCache::UnLoad(const std::string& path) { Cache().resourceCache.erase(path); }

void ResourceCache::TypeError(const std::string& path) {
    throw std::runtime_error("[ResourceCache] Load() " + path + " is not of the requested type");
}
