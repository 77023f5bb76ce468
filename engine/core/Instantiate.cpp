/*
 * Deep-copies a hierarchy in two passes. The first walks the source tree, creating objects,
 * transforms and components while one CopyJob records each source and its copy. The second hands
 * every recorded pair, with the finished remap table, to the copy function registered for its
 * type. Only then is the root hung under its parent and activated.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneState.h"

namespace Engine {

namespace {
// The second pointer of a component pair stays null from the time CopyTree lists it until the walk
// creates the copy.
struct CopyJob {
    std::vector<std::pair<const Component*, Component*>> components;
    std::vector<GameObject*> objects;
    RemapTable remap;
};

// Appends the transform pair first and the registered components after it; the walk relies on that
// order.
GameObject* CopyTree(const GameObject* src, Transform* parent, Scene* scene, CopyJob& job) {
    GameObject* dst = Runtime::Current().NewObject(src->Name(), scene, true);
    dst->SetLayer(src->Layer());
    dst->SetTag(src->Tag());
    job.objects.push_back(dst);
    job.remap[src] = dst;
    const Transform* st = src->GetTransform();
    // A derived transform type (the UI's) is made through the registry.
    if (std::string(st->GetTypeName()) != "Transform") {
        if (const ComponentType* ct = ComponentRegistry::Find(st->GetTypeName())) {
            auto made = ct->create();
            auto* nt = dynamic_cast<Transform*>(made.get());
            // Ownership passes to the new unique_ptr, so release must come first or the transform
            // would be deleted twice. If the cast fails, made frees the object and dst keeps the
            // transform it had.
            if (nt) { made.release(); dst->ReplaceTransform(std::unique_ptr<Transform>(nt)); }
        } else {
            Log::Error(std::string("Instantiate: transform type '") + st->GetTypeName() + "' is not registered");
        }
    }
    // Read after the possible replacement, so the remap table points to the transform the copy
    // really ends up with.
    Transform* dt = dst->GetTransform();
    job.remap[st] = dt;
    job.components.emplace_back(st, dt);
    for (auto& c : src->Components()) {
        if (c.get() == st) continue;
        const ComponentType* ct = ComponentRegistry::Find(c->GetTypeName());
        if (!ct) {
            Log::Error(std::string("Instantiate: component type '") + c->GetTypeName() + "' on '" + src->Name() +
                       "' is not registered; it is left out of the copy");
            continue;
        }
        job.components.emplace_back(c.get(), nullptr);
    }
    return dst;
}
} // namespace

GameObject* detail::InstantiateInto(const GameObject* original, Transform* parent, Scene* scene) {
    if (!original || !original->Alive()) return nullptr;
    CopyJob job;
    // Build the whole tree without waking anything: each copy is marked
    // under construction until every reference has been remapped.
    std::function<GameObject*(const GameObject*, GameObject*)> walk = [&](const GameObject* s, GameObject* dparent) {
        // Index of this object's transform pair. If it is 5 and two components follow, the loop
        // below creates 6 and 7. It runs before the children are walked, so the tail of the list
        // holds this object's entries only.
        size_t firstComp = job.components.size();
        GameObject* d = CopyTree(s, nullptr, scene, job);
        d->m_activeSelf = s->ActiveSelf();
        // Local values.
        Transform* dt = d->GetTransform();
        const Transform* st = s->GetTransform();
        dt->m_localPosition = st->m_localPosition;
        dt->m_localRotation = st->m_localRotation;
        dt->m_localScale = st->m_localScale;
        // Components (other than the transform) in order.
        for (size_t i = firstComp + 1; i < job.components.size(); ++i) {
            const Component* sc = job.components[i].first;
            auto made = ComponentRegistry::Find(sc->GetTypeName())->create();
            Component* dc = d->AddComponentInstance(std::move(made));
            job.components[i].second = dc;
            job.remap[sc] = dc;
        }
        if (dparent) {
            d->GetTransform()->m_parent = dparent->GetTransform();
            dparent->GetTransform()->AppendChild(d->GetTransform());
            scene->RemoveRoot(d);
        }
        for (Transform* c : st->Children()) walk(c->GetGameObject(), d);
        return d;
    };
    GameObject* root = walk(original, nullptr);
    // The whole tree exists by now, so a parent's component can refer to one on a child, or the
    // reverse, and find it in the table.
    for (auto& [s, d] : job.components)
        if (d)
            if (const ComponentType* ct = ComponentRegistry::Find(s->GetTypeName())) ct->copy(*s, *d, job.remap);
    // Setting the parent directly leaves the copied local values alone, so the copy sits relative
    // to its new parent as the original did to its own.
    if (parent) {
        Transform* rt = root->GetTransform();
        scene->RemoveRoot(root);
        rt->m_parent = parent;
        parent->AppendChild(rt);
        root->SetSceneRecursive(parent->GetGameObject()->GetScene());
    }
    // Flags are cleared across the whole tree first, so the refresh from the root meets no object
    // still marked as under construction.
    for (GameObject* go : job.objects) go->m_constructing = false;
    root->RefreshActive();
    return root;
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is null");
        return nullptr;
    }
    auto& s = Runtime::Current().Scenes();
    Scene* scene = parent ? parent->GetGameObject()->GetScene()
                          : (s.building ? s.building : (s.active ? s.active : s.surviving.get()));
    if (!parent || !worldPositionStays) return detail::InstantiateInto(original, parent, scene);
    GameObject* go = detail::InstantiateInto(original, nullptr, scene);
    go->GetTransform()->SetParent(parent, true);
    return go;
}

} // namespace Engine
