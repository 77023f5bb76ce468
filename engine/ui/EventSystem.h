#pragma once
// EventSystem: turns the pointers the UI owns into pointer events on the
// topmost raycast target. It takes its pointers from the UIInputModule on
// its own object (added when missing), so disabling that module cuts the UI
// off from input. Runs at the input step, before the gestures. Only the
// current event system (the one enabled last) handles pointers.
//
// Per pointer: down goes to the first down handler from the hit object
// upwards; moves beyond m_dragThreshold points (1/160 inch) begin a drag on
// the first drag handler (begin-drag, then drag for each move, end-drag on
// release, all on that handler's object only). The first finger down on an
// object that drags owns its drag until it lifts: a later finger that would
// drag the same object drags nothing and clicks nothing.
// Up goes to the object that took the down; a click is sent when the
// pointer lifts, without having dragged, over the same click handler it
// went down on. A mouse-wheel scroll over the UI goes to the first scroll
// handler from the object under the cursor upwards.
#include "engine/core/Component.h"
#include "engine/input/Pointer.h"
#include "engine/ui/EventData.h"

#include <map>
#include <vector>

namespace Engine {

class EventSystem : public Behaviour {
    VW_COMPONENT(EventSystem)
public:
    float m_dragThreshold = 10.0f;  // points (1/160 inch)

    // The one most recently enabled, or null.
    static EventSystem* Current();

    // A pointer that the UI owns is down (that one, or any for -1): the
    // press went to the UI, not to the game.
    bool IsPointerOverGameObject(int32_t pointerId = -1) const;

    // Handles one frame of pointers (the input module calls this).
    void Process(const std::vector<Pointer>& pointers);

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_dragThreshold", m_dragThreshold);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Press {
        PointerEventData data;
        Ref<GameObject> clickTarget;
        Ref<GameObject> dragCandidate;
        bool noClick = false;  // it would have dragged what another pointer drags
    };
    bool ClaimedByOther(int32_t pointerId, GameObject* go) const;
    std::map<int32_t, Press> m_presses;  // UI-owned pointers that are down
};

} // namespace Engine
