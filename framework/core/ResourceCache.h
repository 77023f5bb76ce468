#pragma once
// ResourceCache: assets from the resources folder, loaded once per path and
// kept until UnLoad of that path.
//
//   GameObject* t = ResourceCache::Load<Engine::GameObject>("Prefabs/View/UI/MAlert");
//   auto mat = ResourceCache::Load<Engine::Material>("Voxel/Materials/Orizin/Red");
//
// A path that does not load is remembered as nothing: one warning
// "[ResourceCache] Load() load fail : <path>" on the first try, then nothing,
// silently. The key is the path alone: asking for a path as another type
// than the one it holds raises std::runtime_error. Templates (GameObject or a
// component type: the component on the template's root) are returned as raw
// pointers, other assets as std::shared_ptr. The cache belongs to the current
// Runtime. Main thread only.
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"

#include <memory>
#include <stdexcept>
#include <string>

class ResourceCache {
public:
    template <class T>
    static auto Load(const std::string& path);
    static void UnLoad(const std::string& path);

    struct Entry {
        Engine::Ref<Engine::GameObject> object;  // a template
        std::shared_ptr<Engine::Asset> asset;   // any other asset
        bool isObject = false;
    };

private:
    // The cached entry, or null when the path has not been asked for yet.
    static const Entry* Find(const std::string& path);
    static const Entry& Store(const std::string& path, Entry entry);
    [[noreturn]] static void TypeError(const std::string& path);
};

template <class T>
auto ResourceCache::Load(const std::string& path) {
    const Entry* e = Find(path);
    if constexpr (std::is_same_v<T, Engine::GameObject> || std::is_base_of_v<Engine::Component, T>) {
        if (!e) {
            Entry made;
            made.isObject = true;
            Engine::GameObject* go = Engine::Resources::Load<Engine::GameObject>(path);
            if constexpr (std::is_same_v<T, Engine::GameObject>) {
                made.object = go;
            } else {
                if (go && go->GetComponent<T>()) made.object = go;
            }
            e = &Store(path, std::move(made));
        }
        if (!e->isObject) {
            if (e->asset) TypeError(path);
            return static_cast<T*>(nullptr);
        }
        Engine::GameObject* go = e->object.Get();
        if constexpr (std::is_same_v<T, Engine::GameObject>) {
            return go;
        } else {
            if (!go) return static_cast<T*>(nullptr);
            T* c = go->GetComponent<T>();
            if (!c) TypeError(path);
            return c;
        }
    } else {
        static_assert(std::is_base_of_v<Engine::Asset, T>, "ResourceCache::Load needs an asset, GameObject or component type");
        if (!e) {
            Entry made;
            made.asset = Engine::Resources::Load<T>(path);
            e = &Store(path, std::move(made));
        }
        if (e->isObject) {
            if (e->object) TypeError(path);
            return std::shared_ptr<T>();
        }
        if (!e->asset) return std::shared_ptr<T>();
        auto typed = std::dynamic_pointer_cast<T>(e->asset);
        if (!typed) TypeError(path);
        return typed;
    }
}
