/*
 * Folds the running game into one 64-bit number and translates between screen positions and
 * control paths. The hash feeds scenes, selection, voxels and cameras through one Hasher, where
 * the order of the Add calls is part of the result: moving, adding or dropping one changes every
 * hash. The path functions share ControlUnder, which takes the topmost graphic at a point and
 * climbs to its button or toggle.
 */
#include "app/Replay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "game/control/DataStorageControl.h"
#include "game/control/SceneControl.h"
#include "voxels/Voxel.h"

#include <cstdio>
#include <cstring>

namespace VoxelWreck {

namespace {
// FNV-1a, 64 bits: the same figure on every run and build of this machine.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of the value, so it suits plain numbers and bools only. A type with
    // padding or pointers would differ between equal states and needs its own overload, as the
    // vectors have.
    template <class T> void Add(const T& v) { Bytes(&v, sizeof v); }
    void Add(const std::string& s) {
        // The length goes in first so that neighbouring strings cannot run together: "ab" then "c"
        // hashes differently from "a" then "bc".
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    void Add(float f) {
        if (f == 0) f = 0;  // -0 and 0 are one state
        Bytes(&f, sizeof f);
    }
    void Add(const Engine::Vector3& v) { Add(v.x), Add(v.y), Add(v.z); }
    void Add(const Engine::Quaternion& q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
};

// The control a press on the object goes to: the object's or its nearest parent's.
Engine::Selectable* ControlOf(Engine::GameObject* go) {
    // Starts at the object itself, so a press on a button's label climbs to the button. Sliders
    // and other selectables do not match and the climb goes on past them; a null object gives
    // null.
    for (Engine::Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent()) {
        Engine::GameObject* g = t->GetGameObject();
        for (auto& c : g->Components())
            if (auto* s = dynamic_cast<Engine::Selectable*>(c.get()))
                if (dynamic_cast<Engine::Button*>(s) || dynamic_cast<Engine::Toggle*>(s)) return s;
    }
    return nullptr;
}

Engine::Selectable* ControlUnder(Engine::Vector2 p) {
    Engine::Graphic* top = Engine::UISystem::Get().RaycastTop(p);
    return top ? ControlOf(top->GetGameObject()) : nullptr;
}
} // namespace

uint64_t StateHash() {
    Hasher h;
    for (int i = 0; i < Engine::SceneManager::SceneCount(); ++i)
        if (Engine::Scene* s = Engine::SceneManager::GetSceneAt(i)) h.Add(s->Name());
    // Casting the enum fixes its width at four bytes, whatever its underlying type.
    h.Add(static_cast<int32_t>(Kelvo::Control::SceneControl::CurrentScene()));
    const auto& m = Kelvo::Control::DataStorageControl::MainRP().Value();
    h.Add(m.CurrentCarIndex);
    h.Add(static_cast<int32_t>(m.CarType));
    h.Add(static_cast<int32_t>(m.ColorType));
    h.Add(static_cast<int32_t>(m.MapType));
    h.Add(m.VoxelLevel);
    h.Add(m.VoxelFill);
    uint64_t voxels = 0;
    Engine::detail::ForEachLiveObject([&](Engine::GameObject* go) {
        auto* v = go->GetComponent<MVoxels::Voxel>();
        if (!v) return true;
        // Counted during the walk and hashed after it, since the number is not known before the
        // last object has been visited.
        ++voxels;
        Engine::Transform* t = go->GetTransform();
        h.Add(v->Id());
        h.Add(t->Position());
        h.Add(t->Rotation());
        h.Add(t->LocalScale());
        h.Add(go->ActiveInHierarchy());
        h.Add(v->IsActive());
        return true;
    });
    h.Add(voxels);
    // Where the cameras look from: an orbit or a zoom shows in the picture.
    for (Engine::Camera* c : Engine::FindObjectsOfType<Engine::Camera>()) {
        h.Add(c->GetGameObject()->Name());
        h.Add(c->GetTransform()->Position());
        h.Add(c->GetTransform()->Rotation());
    }
    return h.h;
}

std::string StateHashText() {
    // Sixteen digits and the terminating zero; the zero padding keeps the text the same length for
    // small values.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(StateHash()));
    return buf;
}

std::string ControlAt(Engine::Vector2 p) {
    Engine::Selectable* s = ControlUnder(p);
    if (!s || !s->IsInteractable()) return {};
    std::string path = s->GetGameObject()->GetTransform()->Path();
    std::string error;
    auto at = Engine::InputSystem::Get().ResolvePath(path, error);
    // The path is resolved back to a position and must hit the same control there. This drops a
    // path that leads to another object of the same name, or to a control whose resolved point is
    // covered.
    if (!at || ControlUnder(*at) != s) return {};
    return path;
}

bool Clickable(const std::string& path) {
    std::string error;
    auto at = Engine::InputSystem::Get().ResolvePath(path, error);
    if (!at) return false;
    Engine::Selectable* s = ControlUnder(*at);
    // With no button or toggle under the point the answer is true, because the path may name some
    // other object; only a control that refuses clicks makes it false here.
    return !s || s->IsInteractable();
}

} // namespace VoxelWreck
