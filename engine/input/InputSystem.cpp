/*
 * Turns the events of the input sources into one list of pointers and runs the UI modules and
 * gestures on it, once per frame. Input() drops the pointers released in the last step, settles
 * releases left waiting, polls the sources through Apply(), and only then calls processors and
 * gestures, so they read the list after the frame's events are in. Events find their pointer
 * through m_keys, by source slot and finger key. The touch layers, or the UI hit test in their
 * place, decide at the moment of a press whether the UI owns the pointer.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Gesture.h"
#include "engine/input/SdlInputSource.h"
#include "engine/platform/Window.h"
#include "engine/input/UIInputModule.h"

#include <algorithm>

namespace Engine {

// ------------------------------------------------------------ layer manager

void LayerManager::Prune() const {
    std::erase_if(m_layers, [](const Ref<TouchLayer>& l) { return !l; });
}

bool LayerManager::AddLayer(TouchLayer* layer, int index) {
    Prune();
    if (!layer) return false;
    for (auto& l : m_layers)
        if (l.Get() == layer) return false;
    int n = static_cast<int>(m_layers.size());
    // An index outside 0..n means the end: with three layers, -1 and 7 both insert at 3.
    if (index < 0 || index > n) index = n;
    m_layers.insert(m_layers.begin() + index, Ref<TouchLayer>(layer));
    return true;
}

bool LayerManager::RemoveLayer(TouchLayer* layer) {
    Prune();
    auto before = m_layers.size();
    std::erase_if(m_layers, [layer](const Ref<TouchLayer>& l) { return l.Get() == layer; });
    return m_layers.size() != before;
}

void LayerManager::ChangeLayerIndex(int at, int to) {
    Prune();
    int n = static_cast<int>(m_layers.size());
    if (at < 0 || at >= n || to < 0 || to >= n || at == to) return;
    Ref<TouchLayer> l = m_layers[static_cast<size_t>(at)];
    m_layers.erase(m_layers.begin() + at);
    // The layer is already out of the list, so `to` is its final position: moving 0 to 2 in A B C
    // leaves B C, then gives B C A. As to < n, it never exceeds the shortened list's size.
    m_layers.insert(m_layers.begin() + to, l);
}

std::vector<TouchLayer*> LayerManager::Layers() const {
    Prune();
    std::vector<TouchLayer*> out;
    for (auto& l : m_layers) out.push_back(l.Get());
    return out;
}

// ------------------------------------------------------------- input system

InputSystem& InputSystem::Get() { return Runtime::Current().System<InputSystem>(); }

InputSource* InputSystem::AddSource(std::unique_ptr<InputSource> source) {
    if (!source) return nullptr;
    m_sources.push_back(std::move(source));
    // m_slots runs parallel to m_sources and must change along with it. Slot numbers are not
    // reused, so a new source cannot pick up the keys of a removed one.
    m_slots.push_back(m_nextSlot++);
    return m_sources.back().get();
}

void InputSystem::RemoveSource(InputSource* source) {
    for (size_t i = 0; i < m_sources.size(); ++i) {
        if (m_sources[i].get() != source) continue;
        // Its fingers are gone with it: they end, cancelled, at the next input step.
        size_t slot = m_slots[i];
        for (auto it = m_keys.begin(); it != m_keys.end();) {
            if (it->first.first != slot) { ++it; continue; }
            m_pendingCancels.push_back(it->second);
            it = m_keys.erase(it);
        }
        m_sources.erase(m_sources.begin() + static_cast<long>(i));
        m_slots.erase(m_slots.begin() + static_cast<long>(i));
        return;
    }
}

const Pointer* InputSystem::FindPointer(int32_t id) const {
    for (auto& p : m_pointers)
        if (p.id == id) return &p;
    return nullptr;
}

void InputSystem::AddGesture(Gesture* g) { m_gestures.Add(g); }
void InputSystem::RemoveGesture(Gesture* g) { m_gestures.Remove(g); }
void InputSystem::AddModule(UIInputModule* m) { m_modules.Add(m); }
void InputSystem::RemoveModule(UIInputModule* m) { m_modules.Remove(m); }

bool InputSystem::OverUI(Vector2 pos) const {
    bool anyUILayer = false;
    for (TouchLayer* l : m_layers.Layers()) {
        auto* ui = dynamic_cast<UITouchLayer*>(l);
        if (!ui) continue;
        // Set before the enabled check: a registered UI layer turns off the module fallback below
        // even while it is disabled.
        anyUILayer = true;
        if (ui->IsActiveAndEnabled() && ui->Hit(pos)) return true;
    }
    if (anyUILayer) return false;
    auto modules = m_modules.Live();
    bool moduleOn = std::any_of(modules.begin(), modules.end(), [](UIInputModule* m) { return m->IsActiveAndEnabled(); });
    return moduleOn && UIHit(pos);
}

// Applies one event to the pointer that its slot and key stand for. p stays null for a key that is
// not down, so a stray Move, Up or Cancel changes nothing.
void InputSystem::Apply(size_t slot, const PointerEvent& e, double now) {
    auto key = std::make_pair(slot, e.key);
    auto it = m_keys.find(key);
    Pointer* p = nullptr;
    if (it != m_keys.end())
        for (auto& q : m_pointers)
            if (q.id == it->second) p = &q;
    switch (e.type) {
    case PointerEvent::Type::Down: {
        if (p) { p->position = e.position; return; }  // a repeated press is a move
        Pointer n;
        n.id = m_nextId++;
        n.kind = e.kind;
        n.position = n.previousPosition = n.pressPosition = e.position;
        n.pressTime = now;
        n.pressedThisFrame = true;
        // Ownership is settled here once; a finger that later slides onto or off the UI keeps its
        // owner.
        n.ownedByUI = !e.gesturesOnly && OverUI(e.position);
        m_keys[key] = n.id;
        m_pointers.push_back(n);
        return;
    }
    case PointerEvent::Type::Move:
        if (p) p->position = e.position;
        return;
    case PointerEvent::Type::Up:
    case PointerEvent::Type::Cancel: {
        if (!p) return;
        bool cancel = e.type == PointerEvent::Type::Cancel;
        // A cancelled finger ends where it was last seen; the position in a Cancel event is
        // ignored.
        Vector2 at = cancel ? p->position : e.position;
        // Forgetting the key now lets the same finger press again within this step, as a new
        // pointer with a new id.
        m_keys.erase(it);
        // The release waits for the next Input(): a tap wholly inside step 5 is pressed in 5,
        // released in 6 and gone from the list in 7.
        if (p->pressedThisFrame) {
            // Down and up in one step: a once-per-frame look would never see it down.
            m_heldReleases.push_back({p->id, at, cancel});
            return;
        }
        p->position = at;
        p->releasedThisFrame = true;
        p->cancelled = cancel;
        return;
    }
    case PointerEvent::Type::Scroll:
        m_scrolls.push_back({e.position, e.scroll});
        return;
    }
}

std::optional<Vector2> InputSystem::ResolvePath(const std::string& path, std::string& error) const {
    if (m_pathResolver) return m_pathResolver(path, error);
    error = "no UI object at '" + path + "'";
    return std::nullopt;
}

void InputSystem::FollowWindow() {
    Window* w = Window::Main();
    if (w == m_window) return;
    if (m_windowSource) RemoveSource(m_windowSource);
    m_windowSource = w ? AddSource<SdlInputSource>(w) : nullptr;
    if (w) SetScreenDpi(SdlInputSource::DisplayDpi());
    m_window = w;
}

void InputSystem::Input() {
    // Comes before the pending cancels are handled, so the fingers of a window that has closed end
    // in this very step.
    FollowWindow();
    const double now = Time::UnscaledTimeAsDouble();
    std::erase_if(m_pointers, [](const Pointer& p) { return p.releasedThisFrame; });
    // Must precede polling: Apply() reads pressedThisFrame as "pressed in this step", and Moved()
    // compares with the position saved here.
    for (auto& p : m_pointers) {
        p.previousPosition = p.position;
        p.pressedThisFrame = false;
    }
    for (int32_t id : m_pendingCancels)
        for (auto& p : m_pointers)
            if (p.id == id) { p.releasedThisFrame = true; p.cancelled = true; }
    m_pendingCancels.clear();
    // previousPosition is already saved, so a quick press that lifted elsewhere shows its travel
    // as movement in this step.
    for (const HeldRelease& h : m_heldReleases)
        for (auto& p : m_pointers)
            if (p.id == h.id) {
                p.position = h.position;
                p.releasedThisFrame = true;
                p.cancelled = p.cancelled || h.cancelled;
            }
    m_heldReleases.clear();
    m_scrolls.clear();
    std::vector<PointerEvent> events;
    for (size_t i = 0; i < m_sources.size(); ++i) {
        events.clear();
        m_sources[i]->Poll(now, events);
        for (auto& e : events) Apply(m_slots[i], e, now);
    }

    // Handlers run here may destroy modules and gestures at once: hold refs.
    auto modules = m_modules.Live();
    // Each ref is tested again at its turn, because an earlier processor may have destroyed or
    // disabled that module.
    for (Ref<UIInputModule> m : std::vector<Ref<UIInputModule>>(modules.begin(), modules.end()))
        if (m && m->IsActiveAndEnabled() && m->GetProcessor()) m->GetProcessor()(m_pointers);
    auto gestures = m_gestures.Live();
    for (Ref<Gesture> g : std::vector<Ref<Gesture>>(gestures.begin(), gestures.end()))
        if (g && g->IsActiveAndEnabled()) g->RunStep(m_pointers, now);
}

} // namespace Engine
