#pragma once
// GameObject: a named node of a scene with a layer, an active flag, one
// Transform and any number of components, which it owns.
// Game objects are owned by the Runtime and belong to a scene (a loaded one,
// the scene that survives loads, or the template store of loaded assets).
// Create them with GameObject::Create, destroy them with Destroy.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Engine {

class Scene;
class GameObject;
namespace detail {
// Instantiate into a given scene (the template store uses it).
GameObject* InstantiateInto(const GameObject* original, Transform* parent, Scene* scene);
}

class GameObject : public Object {
public:
    // Creates an active object at the root of the active scene (or of the
    // given scene), with a plain Transform.
    static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);
    // The same with a transform of a derived type (the UI's RectTransform).
    template <class TransformT>
    static GameObject* CreateWith(std::string name = "GameObject", Scene* scene = nullptr);
    ~GameObject() override;

    Transform* GetTransform() const { return m_transform; }
    Scene* GetScene() const { return m_scene; }

    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string t) { m_tag = std::move(t); }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);
    // Lives in the template store: never updated, rendered or found.
    bool IsTemplate() const;

    template <class T, class... Args> T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    // Adds a component made elsewhere (the prefab loader and Instantiate).
    Component* AddComponentInstance(std::unique_ptr<Component> c);

    // Engine internals.
    void ReplaceTransform(std::unique_ptr<Transform> t) { AttachTransform(std::move(t)); }
    void SetSceneRecursive(Scene* scene);
    void OnHierarchyChanged();

private:
    friend class Runtime;
    friend class Transform;
    friend GameObject* detail::InstantiateInto(const GameObject*, Transform*, Scene*);
    explicit GameObject(std::string name);
    void AttachTransform(std::unique_ptr<Transform> t);
    void RefreshActive();
    bool ParentActive() const;

    Transform* m_transform = nullptr;
    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_constructing = false;  // being built by Instantiate or the prefab loader
};

// Destroys at the end of the frame (a GameObject with all its children and
// components, or one component). Null is ignored.
void Destroy(Object* obj);
// Destroys at once. For meshes and tests; game code uses Destroy.
void DestroyImmediate(Object* obj);
// Keeps a root object (and its children) alive across single-mode scene loads.
void DontDestroyOnLoad(GameObject* obj);

// Deep copy of a hierarchy into the active scene (or under parent).
// References inside the copied hierarchy are remapped to the copies;
// references to anything outside stay as they are. The copy is active if the
// original's activeSelf was, and is awakened at once.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, Transform* parent = nullptr) {
    if (!original) return nullptr;
    GameObject* copy = Instantiate(original->GetGameObject(), parent);
    return copy ? copy->template GetComponent<T>() : nullptr;
}

// Searches every loaded scene and the surviving scene, in load order, for
// components that are active and enabled.
template <class T> T* FindObjectOfType();
template <class T> std::vector<T*> FindObjectsOfType();
GameObject* FindGameObject(const std::string& pathOrName);

// ---- templates ----

namespace detail {
void ForEachLiveObject(const std::function<bool(GameObject*)>& fn);  // false stops
void RegisterNewComponent(Component* c);

// dynamic_cast<T*>(c), remembered per class of component. The answer (null,
// or the same object at a fixed offset) depends only on the component's
// most-derived class and T, so after the first cast of each class it is one
// table probe; the library's cast walks the class tree comparing type names,
// which is most of the cost of a component look-up that skips a few others.
// The table is two-way: 32 sets of two classes each, the set picked by a mix
// of the type record's address (records of one program lie a few dozen bytes
// apart, so a few low bits alone put neighbours on one slot), the class seen
// last kept first in its set.
template <class T> T* ComponentCast(Component* c) {
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    thread_local Slot slots[32][2];
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);
    const auto key = reinterpret_cast<std::uintptr_t>(type);
    Slot* set = slots[((key >> 3) ^ (key >> 8) ^ (key >> 13)) & 31];
    if (set[0].type != type) {
        if (set[1].type == type) {
            std::swap(set[0], set[1]);
        } else {
            T* t = dynamic_cast<T*>(c);
            set[1] = set[0];
            set[0].type = type;
            set[0].is = t != nullptr;
            set[0].offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
            return t;
        }
    }
    return set[0].is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + set[0].offset) : nullptr;
}
} // namespace detail

template <class TransformT>
GameObject* GameObject::CreateWith(std::string name, Scene* scene) {
    GameObject* go = Create(std::move(name), scene);
    if constexpr (!std::is_same_v<TransformT, Transform>) {
        auto t = std::make_unique<TransformT>();
        go->AttachTransform(std::move(t));
    }
    return go;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponentInstance(std::move(c));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : m_components)
        if (auto* t = detail::ComponentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_components)
        if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy && !IsTemplate()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* c : m_transform->Children()) {
        GameObject* go = c->GetGameObject();
        if (!includeInactive && !go->m_activeSelf) continue;
        if (auto* t = go->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::function<void(const GameObject*)> walk = [&](const GameObject* go) {
        if (!includeInactive && !go->m_activeSelf) return;
        for (auto& c : go->m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* ch : go->m_transform->Children()) walk(ch->GetGameObject());
    };
    walk(this);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = m_transform; t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return m_gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
    return m_gameObject->GetComponentInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent() const { return m_gameObject->GetComponentInParent<T>(); }

template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    detail::ForEachLiveObject([&](GameObject* go) {
        for (auto& c : go->Components())
            if (auto* t = dynamic_cast<T*>(c.get()))
                if (t->IsActiveAndEnabled()) out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* FindObjectOfType() {
    T* found = nullptr;
    detail::ForEachLiveObject([&](GameObject* go) {
        for (auto& c : go->Components())
            if (auto* t = dynamic_cast<T*>(c.get()))
                if (t->IsActiveAndEnabled()) { found = t; return false; }
        return true;
    });
    return found;
}

} // namespace Engine
