/*
 * Keeps a game object's components and active state in step with the hierarchy. An object is
 * active when its own flag is set and its parent is active; SetActive and hierarchy changes lead
 * to RefreshActive, which runs Awake where due, leaves enabling and disabling to the Runtime's
 * RefreshComponent, then descends to the children. Hooks run in the middle of these walks and may
 * change what is being walked, so state is checked again after them.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneState.h"

namespace Engine {

GameObject::GameObject(std::string name) { SetName(std::move(name)); }

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Scene* scene) {
    return Runtime::Current().NewObject(std::move(name), scene);
}

// Copies the old transform's pose and links, then redirects the children, the parent's list and
// the component slot. Both ends of each link must change, since the old transform is deleted when
// its slot is overwritten.
void GameObject::AttachTransform(std::unique_ptr<Transform> t) {
    // Replaces the plain transform made at creation (only before children or
    // other components exist).
    Transform* old = m_transform;
    t->m_gameObject = this;
    if (old) {
        t->m_localPosition = old->m_localPosition;
        t->m_localRotation = old->m_localRotation;
        t->m_localScale = old->m_localScale;
        t->m_parent = old->m_parent;
        t->m_children = old->Children();
        t->m_siblingHint = old->m_siblingHint;
        for (Transform* c : t->m_children) c->m_parent = t.get();
        if (old->m_parent) {
            for (auto& c : old->m_parent->m_children)
                if (c == old) c = t.get();
        }
        for (auto& c : m_components)
            if (c.get() == old) { c = std::move(t); break; }
    } else {
        m_components.insert(m_components.begin(), std::move(t));
    }
    // Relies on the transform holding the first component slot, where the insertion above puts it.
    m_transform = static_cast<Transform*>(m_components.front().get());
}

bool GameObject::IsTemplate() const {
    return m_scene && m_scene->GetKind() == Scene::Kind::Templates;
}

bool GameObject::ParentActive() const {
    Transform* p = m_transform->Parent();
    if (p) return p->GetGameObject()->m_activeInHierarchy;
    // A root has no parent to ask: it counts as active in a scene other than the templates one,
    // which keeps templates inactive whatever their own flag says.
    return m_scene && m_scene->GetKind() != Scene::Kind::Templates;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    if (m_constructing) return;
    bool now = m_activeSelf && ParentActive();
    if (now != m_activeInHierarchy) {
        // Stored before any hook runs, so a hook that reads the state or calls SetActive works
        // from the new value.
        m_activeInHierarchy = now;
        Runtime& rt = Runtime::Current();
        if (now) {
            // Awake and OnEnable component by component, in order. A component
            // added by an Awake is handled by AddComponentInstance itself.
            for (size_t i = 0; i < m_components.size(); ++i) {
                Component* c = m_components[i].get();
                if (!m_activeInHierarchy) return;  // deactivated from a hook
                // The flag is set before the call, so an Awake that switches its object off and on
                // does not run twice.
                if (!c->m_awakened) { c->m_awakened = true; c->Awake(); }
                rt.RefreshComponent(c);
            }
        } else {
            rt.StopRoutinesOf(this);
            for (size_t i = 0; i < m_components.size(); ++i) rt.RefreshComponent(m_components[i].get());
        }
    }
    // Children follow, from a copy (hooks may re-parent) kept on a scratch
    // stack shared by the nested calls, so that activating a pooled copy
    // allocates nothing once the stack has grown: each call reads only its
    // own range and gives it back.
    static thread_local std::vector<Transform*> scratch;
    const auto& list = m_transform->Children();
    const size_t base = scratch.size();
    scratch.insert(scratch.end(), list.begin(), list.end());
    const size_t end = scratch.size();
    struct GiveBack {
        size_t base;
        ~GiveBack() { scratch.resize(base); }  // also when a hook throws
    } giveBack{base};
    // A child that a hook has moved elsewhere no longer depends on this object and is skipped.
    // Entries are read by index because nested calls can grow scratch and move its storage.
    for (size_t i = base; i < end; ++i)
        if (scratch[i]->Parent() == m_transform) scratch[i]->GetGameObject()->RefreshActive();
}

void GameObject::OnHierarchyChanged() {
    for (size_t i = 0; i < m_components.size(); ++i) m_components[i]->OnTransformParentChanged();
    RefreshActive();
}

void GameObject::SetSceneRecursive(Scene* scene) {
    m_scene = scene;
    for (Transform* c : m_transform->Children()) c->GetGameObject()->SetSceneRecursive(scene);
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->m_gameObject = this;
    if (auto* t = dynamic_cast<Transform*>(raw)) {
        // A second transform is refused: the caller gets null, and c, which still owns the
        // component, destroys it on return.
        if (m_transform) {
            Log::Error("GameObject '" + Name() + "' already has a transform");
            return nullptr;
        }
        (void)t;
    }
    m_components.push_back(std::move(c));
    // On an inactive object the component only waits in the list; RefreshActive awakens it when
    // the object first becomes active.
    if (m_activeInHierarchy && !m_constructing) {
        raw->m_awakened = true;
        raw->Awake();
        // Awake may have destroyed the component or deactivated the object, so both are checked
        // before it is enabled.
        if (raw->Alive() && m_activeInHierarchy) Runtime::Current().RefreshComponent(raw);
    }
    return raw;
}

// ---- free functions ----

void Destroy(Object* obj) {
    if (obj) Runtime::Current().DestroyLater(obj);
}

void DestroyImmediate(Object* obj) {
    if (obj) Runtime::Current().DestroyNow(obj);
}

void DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    Transform* root = go->GetTransform()->Root();
    GameObject* rgo = root->GetGameObject();
    if (rgo != go) Log::Warning("DontDestroyOnLoad only works on root objects: keeping the root '" + rgo->Name() + "'");
    auto& s = Runtime::Current().Scenes();
    if (rgo->GetScene() == s.surviving.get()) return;
    // The root leaves its old scene's list before joining the surviving one. The whole subtree is
    // then updated, because each object stores its own scene pointer.
    if (rgo->GetScene()) rgo->GetScene()->RemoveRoot(rgo);
    s.surviving->AddRoot(rgo);
    rgo->SetSceneRecursive(s.surviving.get());
}

// Matches active objects only. Text with a slash is compared with the transform's Path, other text
// with the object's name alone, so a plain name can match at any depth. Returns null when nothing
// matches.
GameObject* FindGameObject(const std::string& path) {
    GameObject* found = nullptr;
    bool hasSlash = path.find('/') != std::string::npos;
    detail::ForEachLiveObject([&](GameObject* go) {
        if (!go->ActiveInHierarchy()) return true;
        if (hasSlash ? go->GetTransform()->Path() == path : go->Name() == path) {
            found = go;
            return false;
        }
        return true;
    });
    return found;
}

void detail::ForEachLiveObject(const std::function<bool(GameObject*)>& fn) {
    Runtime::Current().ForEachLiveObject(fn);
}

bool Component::IsActiveAndEnabled() const {
    if (!m_gameObject || !m_gameObject->ActiveInHierarchy()) return false;
    if (const Behaviour* b = AsBehaviour()) return b->Enabled();
    return true;
}

Transform* Component::GetTransform() const { return m_gameObject ? m_gameObject->GetTransform() : nullptr; }

Component::~Component() = default;

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // On an inactive object only the flag changes; it counts once the object becomes active.
    if (GetGameObject() && GetGameObject()->ActiveInHierarchy()) Runtime::Current().RefreshComponent(this);
}

void Behaviour::Update() { Runtime::Current().RemoveHook(this, 0); }
void Behaviour::FixedUpdate() { Runtime::Current().RemoveHook(this, 1); }
void Behaviour::LateUpdate() { Runtime::Current().RemoveHook(this, 2); }

uint64_t Behaviour::StartCoroutine(Routine routine) {
    return Runtime::Current().StartRoutine(this, std::move(routine));
}
void Behaviour::StopCoroutine(uint64_t id) { Runtime::Current().StopRoutine(id); }
void Behaviour::StopAllCoroutines() { Runtime::Current().StopRoutinesOf(this); }

} // namespace Engine
