#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/UIInputModule.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace Engine {

namespace {
// The first enabled component of the kind on go itself. Drag events go to
// the object that took the drag only: a slider dragged inside a list must not
// begin or end a drag of the list.
template <class H>
H* OwnHandler(GameObject* go) {
    if (!go) return nullptr;
    for (auto& c : go->Components()) {
        auto* h = dynamic_cast<H*>(c.get());
        if (!h) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->IsActiveAndEnabled()) continue;
        return h;
    }
    return nullptr;
}

// The first enabled component of the kind from go upwards, and its object.
template <class H>
H* FindHandler(GameObject* go, GameObject** owner = nullptr) {
    for (Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent()) {
        if (H* h = OwnHandler<H>(t->GetGameObject())) {
            if (owner) *owner = t->GetGameObject();
            return h;
        }
    }
    return nullptr;
}

GameObject* HitObject(Vector2 p) {
    Graphic* g = UISystem::Get().RaycastTop(p);
    return g ? g->GetGameObject() : nullptr;
}
} // namespace

EventSystem* EventSystem::Current() {
    auto* rt = Runtime::CurrentOrNull();
    auto* ui = rt ? rt->FindSystem<UISystem>() : nullptr;
    return ui ? ui->CurrentEventSystem() : nullptr;
}

void EventSystem::Awake() {
    UISystem::Get();  // the UI's hit test is in place before the first press
    auto* module = GetComponent<UIInputModule>();
    if (!module) module = GetGameObject()->AddComponent<UIInputModule>();
    // Only the current event system handles pointers: with two alive (a scene
    // loading over another), a press must not click twice.
    module->SetProcessor([self = Ref<EventSystem>(this)](const std::vector<Pointer>& ps) {
        if (self && self->IsActiveAndEnabled() && Current() == self.Get()) self->Process(ps);
    });
}

void EventSystem::OnEnable() { UISystem::Get().AddEventSystem(this); }

void EventSystem::OnDisable() {
    if (auto* rt = Runtime::CurrentOrNull())
        if (auto* ui = rt->FindSystem<UISystem>()) ui->RemoveEventSystem(this);
    m_presses.clear();
}

bool EventSystem::IsPointerOverGameObject(int32_t pointerId) const {
    return pointerId < 0 ? !m_presses.empty() : m_presses.count(pointerId) > 0;
}

// Pointer ids grow with every press, so a smaller id went down earlier.
bool EventSystem::ClaimedByOther(int32_t pointerId, GameObject* go) const {
    for (auto& [id, press] : m_presses) {
        if (id == pointerId) continue;
        if (press.data.dragging && press.data.pointerDrag.Get() == go) return true;
        if (id < pointerId && press.dragCandidate.Get() == go) return true;
    }
    return false;
}

void EventSystem::Process(const std::vector<Pointer>& pointers) {
    const float dragThreshold = InputSystem::Get().PointsToPixels(m_dragThreshold);
    for (const ScrollEvent& s : InputSystem::Get().Scrolls()) {
        GameObject* owner = nullptr;
        auto* h = FindHandler<IScrollHandler>(HitObject(s.position), &owner);
        if (!h) continue;
        PointerEventData d;
        d.pointerId = -1;
        d.position = d.pressPosition = s.position;
        d.pointerEnter = owner;
        d.scrollDelta = s.delta;
        h->OnScroll(d);
    }
    for (const Pointer& p : pointers) {
        if (!p.ownedByUI) continue;
        if (p.pressedThisFrame) {
            Press press;
            PointerEventData& d = press.data;
            d.pointerId = p.id;
            d.position = d.pressPosition = p.pressPosition;
            GameObject* hit = HitObject(p.pressPosition);
            d.pointerEnter = hit;
            GameObject* owner = nullptr;
            if (auto* h = FindHandler<IPointerDownHandler>(hit, &owner)) {
                d.pointerPress = owner;
                h->OnPointerDown(d);
            }
            owner = nullptr;
            if (FindHandler<IPointerClickHandler>(hit, &owner)) press.clickTarget = owner;
            if (!d.pointerPress) d.pointerPress = press.clickTarget;
            owner = nullptr;
            if (FindHandler<IDragHandler>(hit, &owner)) press.dragCandidate = owner;
            m_presses[p.id] = press;
        }
        auto it = m_presses.find(p.id);
        if (it == m_presses.end()) continue;
        Press& press = it->second;
        PointerEventData& d = press.data;
        if (p.position != d.position) {
            d.delta = p.position - d.position;
            d.position = p.position;
            if (!d.dragging && press.dragCandidate && glm::length(p.position - d.pressPosition) >= dragThreshold) {
                if (ClaimedByOther(p.id, press.dragCandidate.Get())) {
                    // Two fingers on one list: the first one moves it.
                    press.dragCandidate = nullptr;
                    press.noClick = true;
                } else {
                    d.dragging = true;
                    d.pointerDrag = press.dragCandidate;
                    if (auto* h = OwnHandler<IBeginDragHandler>(press.dragCandidate)) h->OnBeginDrag(d);
                }
            }
            if (d.dragging && d.pointerDrag)
                if (auto* h = OwnHandler<IDragHandler>(d.pointerDrag)) h->OnDrag(d);
        }
        if (!p.releasedThisFrame) continue;
        PointerEventData done = d;
        Ref<GameObject> clickTarget = press.noClick ? Ref<GameObject>() : press.clickTarget;
        m_presses.erase(it);
        if (done.pointerPress)
            if (auto* h = FindHandler<IPointerUpHandler>(done.pointerPress)) h->OnPointerUp(done);
        // A drag is no click: dragging a list must not press what lies under the finger.
        if (!p.cancelled && !done.dragging && clickTarget) {
            GameObject* owner = nullptr;
            if (auto* h = FindHandler<IPointerClickHandler>(HitObject(p.position), &owner); h && owner == clickTarget.Get())
                h->OnPointerClick(done);
        }
        if (done.dragging && done.pointerDrag)
            if (auto* h = OwnHandler<IEndDragHandler>(done.pointerDrag)) h->OnEndDrag(done);
    }
}

} // namespace Engine
