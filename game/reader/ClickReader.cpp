#include "game/reader/ClickReader.h"

#include "engine/core/GameObject.h"
#include "engine/input/TapGesture.h"

namespace Kelvo::Reader {

// Awake runs once, when the object is first active: the gesture is taken
// and listened to from then on.
void ClickReader::Awake() {
    m_tap = Engine::Ref<Engine::TapGesture>(GetGameObject()->GetComponent<Engine::TapGesture>());
    if (!m_tap) return;
    Engine::Ref<ClickReader> self(this);
    m_tap->Tapped.Add([self] {
        if (self && self->CallbackCarType) self->CallbackCarType(self.Get());
    });
}

} // namespace Kelvo::Reader
